#!/usr/bin/env bash
# Builds the web client, then the shell that embeds it: build/norvalis-hub.
# Extra arguments go to CMake's configure step (for example -DNORVALIS_TEST_BUILDS=ON);
# NORVALIS_BUILD_TARGETS names the targets to build (default: all of them);
# NORVALIS_BUILD_STEP=web or shell runs one of the two steps (default: both).
# A test build also embeds the window tests' copy of the web client
# (scripts/build-window-fixture.sh), in the same ninja run.
set -euo pipefail
cd "$(dirname "$0")/.."
step=${NORVALIS_BUILD_STEP:-all}

if [[ $step == all || $step == web ]]; then
  echo "==> Building the web client (nuxt generate)"
  npx nuxt generate web > build-web.log 2>&1 || { cat build-web.log; exit 1; }
fi
[[ $step == all || $step == shell ]] || exit 0

echo "==> Configuring and building the shell"
options=("$@")
# The update window test's release server port is baked into its build: a
# free one on the first configure, kept afterwards.
if ! grep -qs '^NORVALIS_TEST_UPDATE_PORT:' build/CMakeCache.txt; then
  options+=(-DNORVALIS_TEST_UPDATE_PORT="$(node scripts/lib/free-ports.mjs 1)")
fi
if [[ " $* " == *" -DNORVALIS_TEST_BUILDS=ON "* ]]; then
  read -r -a fixture_options <<< "$(./scripts/build-window-fixture.sh)"
  options+=("${fixture_options[@]}")
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" > /dev/null
# shellcheck disable=SC2086 # a list of target names
ninja -C build ${NORVALIS_BUILD_TARGETS:-}
