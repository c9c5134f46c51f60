#!/usr/bin/env bash
# Installs what is missing, builds everything with the test builds, and runs
# every test: the shell's unit tests and benchmark, the real window under Xvfb,
# and the web client's unit and page tests.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

# The web client's layer and request rules, their own fixture test, and the
# type check: quick, so they run before the long builds.
echo "==> Web client lint (eslint) and type check (vue-tsc)"
npm run lint
node --test tests/lint/
npm run typecheck

./scripts/build.sh -DNORVALIS_TESTS=ON -DNORVALIS_TEST_BUILDS=ON
# The window build whose web client talks to the fixture backend on loopback.
./scripts/build-window-fixture.sh
node tests/web/budget.mjs

# One virtual display for every test that opens a window.
source ./scripts/xvfb.sh
start_xvfb

echo "==> Shell tests (ctest)"
ctest --test-dir build --output-on-failure -j "$(nproc)"

echo "==> Web client unit tests (vitest)"
npx vitest run

echo "==> Desktop and page tests (node --test)"
# A test that waits on something that never comes fails after five minutes
# instead of holding the whole run.
node --test --test-concurrency=1 --test-timeout=300000 tests/web/
node --test --test-concurrency=1 --test-timeout=300000 tests/desktop/
