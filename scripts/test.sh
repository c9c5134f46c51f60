#!/usr/bin/env bash
# Installs what is missing, builds everything with the test builds, and runs
# every test: the web client's lint, type check and unit tests, the shell's
# unit tests and benchmark, the page tests in Chromium, and the real window
# under Xvfb. Steps that need different things run side by side; each
# stage's time is printed at the end. NORVALIS_PAGE_TEST_JOBS sets how many
# page test files run at once (default: half the machine's cores, at least 1;
# 1 runs them one by one, as on a slow machine).
set -euo pipefail
cd "$(dirname "$0")/.."
source ./scripts/lib/stages.sh
source ./scripts/xvfb.sh

# Everything the run starts after the set-up (which may start system
# services) carries this marker in its environment. At the end, also of a
# failed run, whatever still carries it once the stragglers have had their
# moment is named, ended and fails the run.
run_marker=
finish() {
  local status=$?
  _stage_report
  stop_xvfb
  if [ -n "$run_marker" ]; then
    node scripts/lib/leftovers.mjs "$run_marker" || status=1
  fi
  exit "$status"
}
trap finish EXIT

stage "set-up" ./scripts/setup.sh
run_marker=NORVALIS_TEST_RUN=$$-$(date +%s%N)
export "${run_marker?}"
stage "web build" env NORVALIS_BUILD_STEP=web ./scripts/build.sh
node tests/web/budget.mjs

# The lint (layer and request rules, with their own fixture test), the type
# check and the unit tests need the web sources alone: they run beside the
# shell build, with the test of these scripts' stages. The types are
# generated first, so that neither reads them while they are written. Each
# command's failure fails the stage.
npx nuxt prepare web > /dev/null
lint_and_types() {
  echo "==> Lint (eslint), the web client's type check (vue-tsc) and the scripts' test"
  npm run --silent lint
  node --test tests/lint/ tests/scripts/
  npx vue-tsc --noEmit -p web/tsconfig.json
}
stage_start "lint and type check" lint_and_types
stage_start "vitest" npx vitest run
# Every shell target, the window tests' build with the fixture backend's
# client among them, in one ninja run.
stage "shell build" env NORVALIS_BUILD_STEP=shell ./scripts/build.sh -DNORVALIS_TESTS=ON -DNORVALIS_TEST_BUILDS=ON
stage_finish "lint and type check"
echo "==> Web client unit tests (vitest)"
stage_finish "vitest"

# One virtual display for every test that opens a window.
start_xvfb

# Each page test file starts its own fixture backend, static server and
# browser on free ports, so files run side by side, beside the shell tests,
# the largest first, so that no long file is left running alone at the end.
# (Started beside the shell build, the lint and the unit tests instead, they
# took as long and waited past their limits on the loaded machine.) The files
# under timed/ measure main-thread time or frames: they run after the others,
# one at a time, on a machine no longer loaded by them. A test that waits on
# something that never comes fails after five minutes instead of holding the
# whole run.
page_jobs=${NORVALIS_PAGE_TEST_JOBS:-$(($(nproc) / 2))}
((page_jobs >= 1)) || page_jobs=1
mapfile -t page_files < <(ls -S tests/web/*.test.mjs)
stage_start "ctest" ctest --test-dir build --output-on-failure -j "$(nproc)"
echo "==> Page tests (node --test, files at once: $page_jobs)"
stage "page tests" node --test --test-concurrency="$page_jobs" --test-timeout=300000 "${page_files[@]}"
echo "==> Shell tests (ctest)"
stage_finish "ctest"
echo "==> Timed page tests (node --test, one file at a time)"
stage "timed page tests" node --test --test-concurrency=1 --test-timeout=300000 tests/web/timed/*.test.mjs

# The desktop tests run in three groups side by side, each on a display and
# in an XDG_RUNTIME_DIR of its own (windows, the single-instance lock), one
# file at a time inside a group; the two files that start the fixture backend
# on the window build's port share a group. Nothing else runs beside them.
desktop_group() {
  with_own_display node --test --test-concurrency=1 --test-timeout=300000 "$@"
}
echo "==> Desktop tests (node --test, three groups side by side)"
window_group=(tests/desktop/window.test.mjs tests/desktop/web-client.test.mjs tests/desktop/desktop-client.test.mjs
  tests/desktop/startup.test.mjs)
other_group=()
for file in tests/desktop/*.test.mjs; do
  [[ $file == tests/desktop/tray.test.mjs || " ${window_group[*]} " == *" $file "* ]] || other_group+=("$file")
done
stage_start "desktop tests: tray" desktop_group tests/desktop/tray.test.mjs
stage_start "desktop tests: window" desktop_group "${window_group[@]}"
stage_start "desktop tests: others" desktop_group "${other_group[@]}"
desktop_status=0
for group in tray window others; do
  stage_finish "desktop tests: $group" || desktop_status=1
done
exit "$desktop_status"
