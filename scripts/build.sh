#!/usr/bin/env bash
# Builds the web client, then the shell that embeds it: build/norvalis-hub.
# Extra arguments go to CMake's configure step (for example -DNORVALIS_TEST_BUILDS=ON);
# NORVALIS_BUILD_TARGETS names the targets to build (default: all of them).
set -euo pipefail
cd "$(dirname "$0")/.."

echo "==> Building the web client (nuxt generate)"
npx nuxt generate web > build-web.log 2>&1 || { cat build-web.log; exit 1; }
echo "==> Configuring and building the shell"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" > /dev/null
# shellcheck disable=SC2086 # a list of target names
ninja -C build ${NORVALIS_BUILD_TARGETS:-}
