#!/usr/bin/env bash
# Start-up benchmark: the release executable against Chromium in app mode on a
# loopback static server of the same built client, interleaved, cold and warm
# profiles, each run on a virtual display of its own, measured from the
# screen's pixels. Builds nothing of the program: run ./scripts/run.sh (or
# scripts/build.sh) first. Not a test and not part of CI.
#
#   ./scripts/bench.sh [RUNS]         RUNS per side and profile (default 12)
#   ./scripts/bench.sh lists          the timed page tests' long lists, three runs a case
#
# NRV_BENCH_BASELINE=path/to/older/norvalis-hub adds an older build as a third
# side; NRV_BENCH_SHELL picks another executable than build/norvalis-hub;
# NRV_BENCH_SHELL_ENV="NAME=value ..." adds environment to the shell's runs.
set -euo pipefail
cd "$(dirname "$0")/.."

# The long lists in Chromium against the built web client: no shell needed.
if [[ ${1:-} == lists ]]; then
  [ -f .output/public/index.html ] || { echo "the built web client is missing: run NORVALIS_BUILD_STEP=web ./scripts/build.sh first" >&2; exit 1; }
  exec node scripts/bench/lists.mjs
fi

[ -x build/norvalis-hub ] || { echo "build/norvalis-hub is missing: run ./scripts/run.sh or ./scripts/build.sh first" >&2; exit 1; }
[ -f .output/public/index.html ] || { echo "the built web client is missing (.output/public)" >&2; exit 1; }
# The probe is a small C program of the benchmark's own.
mkdir -p build/bench
if [ ! -x build/bench/frame_probe ] || [ scripts/bench/frame_probe.c -nt build/bench/frame_probe ]; then
  cc -O2 -Wall -Wextra -pthread -o build/bench/frame_probe scripts/bench/frame_probe.c
fi
NRV_BENCH_RUNS=${1:-${NRV_BENCH_RUNS:-12}} exec node scripts/bench/bench.mjs
