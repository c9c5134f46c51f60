// Start-up failures of the real executable: each ends with exit code 101 and
// its report on the error stream, before any window exists.
import { test, before } from 'node:test'
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { readdirSync, readFileSync } from 'node:fs'
import { basename, join } from 'node:path'
import { binary, ensureDisplay, prepareHome, runToEnd, tempHome, visibleWindows } from './lib/desktop.mjs'

before(ensureDisplay)

const cases = [
  {
    name: 'a failed context build writes its fixed line',
    executable: 'norvalis-hub-fault-context',
    env: {},
    stderr: [/invalid semantic version "0\.1\.x"/, /the creation of the generated application context failed fatally/],
  },
  {
    name: 'a refused context-creation thread',
    executable: 'norvalis-hub-fault-thread',
    env: {},
    stderr: [/unable to create thread with 8MiB stack: \S+/],
  },
  {
    name: 'a host that cannot be built (no display)',
    executable: 'norvalis-hub',
    env: { DISPLAY: '', WAYLAND_DISPLAY: '' },
    stderr: [/error while running Norvalis Hub application: /],
  },
]

for (const c of cases) {
  test(`${c.name}: exit code 101, no window`, async () => {
    const home = prepareHome(tempHome())
    const result = await runToEnd(binary(c.executable), [], { env: { ...home.env, ...c.env } })
    assert.equal(result.code, 101, result.stderr)
    for (const pattern of c.stderr) assert.match(result.stderr, pattern)
    assert.equal(visibleWindows().length, 0)
  })
}

// GTK, WebKit and what they bring: mapping them is most of a start's cost.
const toolkit = /^lib(gtk|gdk|webkit|javascriptcore|soup|notify|gio|gobject|glib|pango|cairo|atk|harfbuzz|X11|xcb|wayland|EGL|GL)/

test('the program names no toolkit library', () => {
  const needed = execFileSync('readelf', ['-d', binary('norvalis-hub')], { encoding: 'utf8' })
    .split('\n')
    .map(line => /\(NEEDED\).*\[(.+)\]/.exec(line)?.[1])
    .filter(Boolean)
  assert.ok(needed.includes('libc.so.6'), needed.join(' '))
  assert.deepEqual(needed.filter(name => toolkit.test(name)), [])
})

// The toolkit is loaded once a display is named, and only then; a named
// display that does not answer ends the same way as none.
const displays = [
  { name: 'no display named', env: { DISPLAY: '', WAYLAND_DISPLAY: '' }, mapsToolkit: false },
  { name: 'a named display that does not answer', env: { DISPLAY: ':7391', WAYLAND_DISPLAY: '' }, mapsToolkit: true },
]

for (const c of displays) {
  test(`${c.name}: the toolkit is ${c.mapsToolkit ? '' : 'not '}mapped, exit code 101`, async () => {
    const home = prepareHome(tempHome())
    const trace = join(home.root, 'loader')
    const result = await runToEnd(binary('norvalis-hub'), [], {
      env: { ...home.env, ...c.env, LD_DEBUG: 'files', LD_DEBUG_OUTPUT: trace },
    })
    assert.equal(result.code, 101, result.stderr)
    assert.match(result.stderr, /fatal error: error while running Norvalis Hub application: the display cannot be opened/)
    const logs = readdirSync(home.root).filter(name => name.startsWith('loader.'))
    const text = logs.map(name => readFileSync(join(home.root, name), 'utf8')).join('\n')
    const mapped = new Set([...text.matchAll(/file=(\S+)/g)].map(m => basename(m[1])))
    assert.ok(mapped.has('libstdc++.so.6'), [...mapped].join(' '))
    assert.equal(mapped.has('libgtk-3.so.0'), c.mapsToolkit, [...mapped].join(' '))
    if (!c.mapsToolkit) assert.deepEqual([...mapped].filter(name => toolkit.test(name)), [])
  })
}
