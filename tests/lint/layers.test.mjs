// The lint's own test: each fixture is linted as if it stood at a place in
// web/, and the layer, request (and socket), sign-out, token and reply-shape rules must refuse what they are for.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { readFileSync } from 'node:fs'
import { join } from 'node:path'
import { ESLint } from 'eslint'
import { ROOT } from '../../scripts/lint/layers.mjs'

const eslint = new ESLint({ cwd: ROOT })
const fixture = name => readFileSync(join(ROOT, 'tests/lint/fixtures', name), 'utf8')

async function lintAs(name, filePath) {
  const [result] = await eslint.lintText(fixture(name), { filePath: join(ROOT, filePath) })
  return result.messages.map(m => m.ruleId ?? m.message)
}

const cases = [
  ['core-imports-area.ts', 'web/core/utils/fixture.ts', ['layers/imports']],
  ['core-uses-area-auto-import.ts', 'web/core/utils/fixture.ts', ['no-restricted-globals']],
  ['area-imports-core-relatively.ts', 'web/games/utils/fixture.ts', ['layers/imports']],
  ['area-imports-other-area.ts', 'web/games/utils/fixture.ts', ['layers/imports']],
  ['raw-request.ts', 'web/games/utils/fixture.ts', ['layers/requests', 'layers/requests', 'layers/requests', 'layers/requests']],
  ['raw-request.ts', 'web/core/api/fixture.ts', []],
  ['raw-socket.ts', 'web/social/composables/fixture.ts', ['layers/requests', 'layers/requests', 'layers/requests']],
  ['raw-socket.ts', 'web/core/composables/fixture.ts', ['layers/requests', 'layers/requests', 'layers/requests']],
  ['raw-socket.ts', 'web/core/testing/fixture.ts', ['layers/requests', 'layers/requests', 'layers/requests']],
  ['raw-socket.ts', 'web/core/api/fixture.ts', []],
  ['allowed.ts', 'web/games/utils/fixture.ts', []],
  ['sign-out-elsewhere.ts', 'web/core/middleware/fixture.ts', ['layers/sign-out', 'layers/sign-out', 'layers/sign-out']],
  ['sign-out-elsewhere.ts', 'web/core/utils/session/fixture.ts', []],
  ['token-read.ts', 'web/games/utils/fixture.ts', ['layers/token-read', 'layers/token-read']],
  ['token-read.ts', 'web/core/api/fixture.ts', []],
  ['reply-shape.ts', 'web/social/api/fixture.ts', ['layers/reply-shape', 'layers/reply-shape', 'layers/reply-shape']],
  ['reply-shape.ts', 'web/core/api/fixture.ts', []],
]

for (const [name, place, expected] of cases) {
  test(`${name} at ${place}: ${expected.length ? expected.join(', ') : 'passes'}`, async () => {
    assert.deepEqual(await lintAs(name, place), expected)
  })
}

test('the same import passes in its own layer', async () => {
  assert.deepEqual(await lintAs('core-imports-area.ts', 'web/social/utils/fixture.ts'), [])
})
