#!/usr/bin/env bash
# Installs what is missing, builds everything with the test builds, and runs
# every test: the shell's unit tests and benchmark, the web client's unit and
# page tests, and the real window under Xvfb. Prints each stage's time at the
# end. NORVALIS_PAGE_TEST_JOBS sets how many page test files run at once
# (default: half the machine's cores, at least 1; 1 runs them one by one).
set -euo pipefail
cd "$(dirname "$0")/.."
source ./scripts/lib/stages.sh
source ./scripts/xvfb.sh
trap '_stage_report; stop_xvfb' EXIT

stage "set-up" ./scripts/setup.sh

# The web client's layer and request rules, their own fixture test, and the
# type check: quick, so they run before the long builds.
lint_and_types() {
  echo "==> Web client lint (eslint) and type check (vue-tsc)"
  npm run lint
  node --test tests/lint/
  npm run typecheck
}
stage "lint and type check" lint_and_types

stage "web build" env NORVALIS_BUILD_STEP=web ./scripts/build.sh
# Every shell target, the window tests' build with the fixture backend's
# client among them, in one ninja run.
stage "shell build" env NORVALIS_BUILD_STEP=shell ./scripts/build.sh -DNORVALIS_TESTS=ON -DNORVALIS_TEST_BUILDS=ON
node tests/web/budget.mjs

# One virtual display for every test that opens a window.
start_xvfb

echo "==> Shell tests (ctest)"
stage "ctest" ctest --test-dir build --output-on-failure -j "$(nproc)"

echo "==> Web client unit tests (vitest)"
stage "vitest" npx vitest run

# Each page test file starts its own fixture backend, static server and
# browser on free ports, so files run side by side; the files under timed/
# measure main-thread time or frames and run after them, one at a time, on a
# machine no longer loaded by the others. A test that waits on something that
# never comes fails after five minutes instead of holding the whole run.
page_jobs=${NORVALIS_PAGE_TEST_JOBS:-$(($(nproc) / 2))}
((page_jobs >= 1)) || page_jobs=1
page_tests() {
  echo "==> Page tests (node --test, $page_jobs files at once)"
  node --test --test-concurrency="$page_jobs" --test-timeout=300000 tests/web/*.test.mjs
  echo "==> Timed page tests (node --test, one file at a time)"
  node --test --test-concurrency=1 --test-timeout=300000 tests/web/timed/*.test.mjs
}
stage "page tests" page_tests

# The desktop tests share the display and the single-instance lock: one file
# at a time, with nothing else running.
echo "==> Desktop tests (node --test)"
stage "desktop tests" node --test --test-concurrency=1 --test-timeout=300000 tests/desktop/
