// The whole update road with the real HTTP client: a release server on
// loopback with its own CA (trusted only by test builds), a signed zip with an
// installer that records its arguments, and the updater service driven by
// norvalis-update-driver. The start-up check of the endpoint runs in the real
// executable.
import { test, before, after } from 'node:test'
import assert from 'node:assert/strict'
import { spawn } from 'node:child_process'
import { existsSync, mkdtempSync, readFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join, dirname } from 'node:path'
import { fileURLToPath } from 'node:url'
import {
  installerZip, makeCertificates, manifest, sendInChunks, signPackage, startReleaseServer,
} from './fixtures/release-server.mjs'
import { ensureDisplay, hangLimit, removeFolder, waitFor } from './lib/desktop.mjs'

const repoRoot = join(dirname(fileURLToPath(import.meta.url)), '..', '..')
const buildDir = process.env.NORVALIS_BUILD_DIR || join(repoRoot, 'build')
const work = mkdtempSync(join(tmpdir(), 'nrv-update-'))
let tls

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms))

function run(file, args, env = {}) {
  return new Promise((resolve) => {
    const child = spawn(file, args, { env: { ...process.env, TMPDIR: work, ...env }, stdio: ['ignore', 'pipe', 'pipe'] })
    let stdout = ''
    let stderr = ''
    child.stdout.on('data', (chunk) => { stdout += chunk })
    child.stderr.on('data', (chunk) => { stderr += chunk })
    const timer = setTimeout(() => child.kill('SIGKILL'), hangLimit)
    child.on('exit', (code) => {
      clearTimeout(timer)
      resolve({ code, stderr, lines: stdout.split('\n').filter(Boolean).map(line => JSON.parse(line)) })
    })
  })
}

const drive = (endpoint, args = []) => run(join(buildDir, 'norvalis-update-driver'), [endpoint, '--', ...args])

before(() => {
  tls = makeCertificates(join(buildDir, 'test-ca', 'ca.pem'), join(work, 'certs'))
})
// A session bus started on the driver's behalf may still write under the
// temp home while it winds down: retry, and leave a temp folder rather than fail.
after(() => {
  removeFolder(work)
})

test('check, download_and_install: progress in order, the installer started with its arguments, exit code 0', async () => {
  const record = join(work, 'installer-args.txt')
  const zip = installerZip(join(work, 'zip'), record)
  const routes = {}
  const server = await startReleaseServer(tls.server, routes)
  routes['/releases/desktop/latest.json'] = manifest(server.base, signPackage(zip))
  routes['/package.zip'] = sendInChunks(zip, { chunk: 64 })
  try {
    const result = await drive(`${server.base}/releases/desktop/latest.json`, ['--flag=a b'])
    assert.equal(result.code, 0, result.stderr + JSON.stringify(result.lines))
    const [check, ...rest] = result.lines
    assert.deepEqual(Object.keys(check.check.resolved), ['rid', 'currentVersion', 'version', 'date', 'body', 'rawJson'])
    assert.equal(check.check.resolved.version, '1.0.0')
    assert.equal(check.check.resolved.date, '2026-01-02T03:04:05Z')

    const messages = rest.filter(line => line.channel === 1).map(line => line.message)
    assert.deepEqual(messages[0], { event: 'Started', data: { contentLength: zip.length } })
    assert.deepEqual(messages.at(-1), { event: 'Finished' })
    const progress = messages.slice(1, -1)
    assert.ok(progress.length > 1 && progress.every(m => m.event === 'Progress'))
    assert.equal(progress.reduce((sum, m) => sum + m.data.chunkLength, 0), zip.length)
    assert.deepEqual(rest.at(-1), { cleanup: true }, 'the clean-up runs after the download and before the exit')

    await waitFor(() => existsSync(record), { what: 'the installer\'s record' })
    assert.deepEqual(readFileSync(record, 'utf8').split('\n').filter(Boolean), ['/P', '/R', '/UPDATE', '/ARGS', '--flag=a b'])

    const [manifestRequest, packageRequest] = server.requests
    assert.equal(manifestRequest.headers.accept, 'application/json')
    assert.match(manifestRequest.headers['user-agent'], /^norvalis-updater\/\d+\.\d+\.\d+$/)
    assert.equal(packageRequest.headers.accept, 'application/octet-stream')
  } finally {
    await server.close()
  }
})

test('a package changed after signing fails after "Finished" and starts nothing', async () => {
  const record = join(work, 'never.txt')
  const zip = installerZip(join(work, 'zip2'), record)
  const changed = Buffer.concat([zip, Buffer.from('!')])
  const routes = {}
  const server = await startReleaseServer(tls.server, routes)
  routes['/releases/desktop/latest.json'] = manifest(server.base, signPackage(zip, { prehashed: false }))
  routes['/package.zip'] = sendInChunks(changed, { length: false })
  try {
    const result = await drive(`${server.base}/releases/desktop/latest.json`)
    assert.equal(result.code, 1)
    const messages = result.lines.filter(line => line.channel).map(line => line.message)
    assert.deepEqual(messages[0], { event: 'Started', data: { contentLength: null } })
    assert.deepEqual(messages.at(-1), { event: 'Finished' })
    assert.deepEqual(result.lines.at(-1), { download_and_install: { rejected: 'The signature verification failed' } })
    await sleep(200)
    assert.equal(existsSync(record), false)
  } finally {
    await server.close()
  }
})

test('answers of the release server', async (t) => {
  const cases = [
    { name: 'no content', route: (q, r) => r.writeHead(204).end(), answer: { resolved: null } },
    { name: 'not found', route: null, answer: { rejected: 'Could not fetch a valid release JSON from the remote' } },
    { name: 'HTML with 200', route: (q, r) => r.writeHead(200, { 'Content-Type': 'text/html' }).end('<html></html>'),
      answer: /^error decoding response body: / },
    { name: 'the running version', route: manifest('https://127.0.0.1', 'x', '0.1.13'), answer: { resolved: null } },
  ]
  for (const c of cases) {
    await t.test(c.name, async () => {
      const routes = c.route ? { '/releases/desktop/latest.json': c.route } : {}
      const server = await startReleaseServer(tls.server, routes)
      try {
        const result = await drive(`${server.base}/releases/desktop/latest.json`)
        const answer = result.lines[0].check
        if (c.answer instanceof RegExp) assert.match(answer.rejected, c.answer)
        else assert.deepEqual(answer, c.answer)
      } finally {
        await server.close()
      }
    })
  }
})

test('a server certificate from no trusted CA is refused', async () => {
  const server = await startReleaseServer(tls.rogue, { '/releases/desktop/latest.json': manifest('https://x', 'x') })
  try {
    const result = await drive(`${server.base}/releases/desktop/latest.json`)
    assert.match(result.lines[0].check.rejected, /^error sending request for url \(https:\/\/127\.0\.0\.1:\d+\/releases\/desktop\/latest\.json\): .*(SSL|certificate)/i)
  } finally {
    await server.close()
  }
})

test('an http update endpoint in the deployment settings ends start-up with exit code 101', async () => {
  const display = await ensureDisplay()
  const home = mkdtempSync(join(work, 'home-'))
  const result = await run(join(buildDir, 'norvalis-hub-fault-endpoint'), [], {
    DISPLAY: display, XDG_RUNTIME_DIR: home, XDG_DATA_HOME: home, XDG_CACHE_HOME: home, XDG_CONFIG_HOME: home,
  }).catch(error => error)
  assert.equal(result.code, 101)
  assert.match(result.stderr, /The configured updater endpoint must use a secure protocol like `https`\./)
})
