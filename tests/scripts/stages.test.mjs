// The test script's stages: every command of a stage fails it, whether the
// stage runs in the foreground or beside the next steps, and a failed stage
// still shows its output and ends the script with the table of times.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { spawnSync } from 'node:child_process'
import { join } from 'node:path'

const stages = join(import.meta.dirname, '..', '..', 'scripts', 'lib', 'stages.sh')

// Runs a script the way scripts/test.sh is written: errexit on, stages.sh
// sourced, the table printed on exit.
function run(body) {
  const script = `set -euo pipefail\nsource ${JSON.stringify(stages)}\ntrap _stage_report EXIT\n${body}\n`
  const { status, stdout, stderr } = spawnSync('bash', ['-c', script], { encoding: 'utf8' })
  return { status, out: stdout + stderr }
}

const steps = {
  'the first of three commands fails': 'echo "finding: first"; false; echo ran-on',
  'a middle command fails': 'echo one; echo "finding: middle" >&2; false; echo ran-on',
  'the last command fails': 'echo one; echo "finding: last"; false',
}

for (const [how, commands] of Object.entries(steps)) {
  test(`${how}: the stage fails, its output shown, nothing after it run`, async (t) => {
    const defined = `checks() { ${commands}; }`
    const roads = {
      'foreground': `${defined}\nstage "checks" checks\necho after-the-stage`,
      'beside the next steps': `${defined}\nstage_start "checks" checks\necho beside\nstage_finish "checks"\necho after-the-stage`,
    }
    for (const [road, body] of Object.entries(roads)) {
      await t.test(road, () => {
        const { status, out } = run(body)
        assert.equal(status, 1, out)
        assert.match(out, /finding: /)
        assert.doesNotMatch(out, /ran-on|after-the-stage/)
        assert.match(out, /==> Stage times\n {4}checks +0:0\d\n {4}total/)
      })
    }
  })
}

test('a stage whose commands all pass: the script goes on, its status and the stage time kept', () => {
  const { status, out } = run(`ok() { echo one; echo two; }
stage "first" ok
stage_start "second" ok
stage_finish "second"
echo after`)
  assert.equal(status, 0, out)
  assert.match(out, /one\ntwo\none\ntwo\nafter\n==> Stage times\n {4}first .*\n {4}second .*\n {4}total/)
})

test('a failed stage beside others: the script can keep its status and finish the rest', () => {
  const { status, out } = run(`bad() { false; echo ran-on; }
good() { echo good-ran; }
stage_start "bad" bad
stage_start "good" good
failed=0
for name in bad good; do stage_finish "$name" || failed=1; done
echo "failed=$failed"
exit "$failed"`)
  assert.equal(status, 1, out)
  assert.match(out, /good-ran\nfailed=1/)
  assert.doesNotMatch(out, /ran-on/)
})

test('a stage keeps the caller\'s errexit as it found it', () => {
  const { status, out } = run(`stage "ok" true
[[ $- == *e* ]] && echo errexit-on
set +e
stage "ok again" true
[[ $- == *e* ]] || echo errexit-off`)
  assert.equal(status, 0, out)
  assert.match(out, /errexit-on\nerrexit-off/)
})
