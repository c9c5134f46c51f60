#!/usr/bin/env bash
# A longer fuzzing run than the suite's: each fuzz target for RUNS inputs in
# all (default ten million), split over WORKERS processes (each with its own
# random seed), from the same starting corpora as the tests. Needs a build made by
# scripts/build.sh with the tests on (it builds the targets again first).
#   scripts/fuzz.sh [RUNS] [WORKERS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10000000}
workers=${2:-4}
ninja -C build bridge_fuzz update_parsers_fuzz
for target in bridge_fuzz update_parsers_fuzz; do
  case $target in
    bridge_fuzz) corpus=src/bridge/fuzz/corpus ;;
    update_parsers_fuzz) corpus=src/update/fuzz/corpus ;;
  esac
  work=build/fuzz/$target.long
  mkdir -p "$work/corpus"
  echo "==> $target: $runs inputs over $workers workers (logs in $work)"
  start=$(date +%s)
  (cd "$work" && "$OLDPWD/build/fuzz/$target" -jobs="$workers" -workers="$workers" -runs=$(( (runs + workers - 1) / workers )) \
    -max_len=4096 corpus "$OLDPWD/$corpus" > /dev/null 2>&1) || {
    echo "$target found a failure: see $work/fuzz-*.log"
    exit 1
  }
  echo "    $target: done in $(( $(date +%s) - start )) s"
done
