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

# The web build is skipped while nothing it reads changed since the last one:
# the web sources, the deployment settings and the installed npm packages.
web_stamp=.output/web-build.stamp
deployment=$(realpath "${NORVALIS_DEPLOYMENT:-config/deployment.json}")
web_up_to_date() {
  [[ -f $web_stamp && $(cat "$web_stamp") == "$deployment" ]] || return 1
  [[ -z $(find web config "$deployment" package.json package-lock.json node_modules/.package-lock.json \
    \( -path web/.nuxt -o -path web/node_modules \) -prune -o -newer "$web_stamp" -print -quit) ]]
}
if [[ $step == all || $step == web ]]; then
  if web_up_to_date; then
    echo "==> The web client is up to date (nothing changed since its last build)"
  else
    echo "==> Building the web client (nuxt generate)"
    rm -f "$web_stamp"
    npx nuxt generate web > build-web.log 2>&1 || { cat build-web.log; exit 1; }
    echo "$deployment" > "$web_stamp"
  fi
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
# Compiled objects are kept by ccache where it is installed (the set-up
# installs it), across builds and clones: paths are taken relative to the
# tree, so another clone of the same sources hits the same objects.
if command -v ccache > /dev/null; then
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
  options+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" > /dev/null
# shellcheck disable=SC2086 # a list of target names
ninja -C build ${NORVALIS_BUILD_TARGETS:-}
