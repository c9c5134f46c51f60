#!/usr/bin/env bash
# Builds the web client, then the shell that embeds it: build/norvalis-hub.
# Extra arguments go to CMake's configure step (for example -DNORVALIS_TEST_BUILDS=ON);
# NORVALIS_BUILD_TARGETS names the targets to build (default: all of them).
set -euo pipefail
cd "$(dirname "$0")/.."

echo "==> Building the web client (nuxt generate)"
npx nuxt generate web > build-web.log 2>&1 || { cat build-web.log; exit 1; }
echo "==> Configuring and building the shell"
# The update window test's release server port is baked into its build: a
# free one on the first configure, kept afterwards.
port_option=()
if ! grep -qs '^NORVALIS_TEST_UPDATE_PORT:' build/CMakeCache.txt; then
  port_option=(-DNORVALIS_TEST_UPDATE_PORT="$(node scripts/lib/free-ports.mjs 1)")
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${port_option[@]}" "$@" > /dev/null
# shellcheck disable=SC2086 # a list of target names
ninja -C build ${NORVALIS_BUILD_TARGETS:-}
