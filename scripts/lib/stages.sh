# Sourced: `stage NAME COMMAND...` runs one step of a script and keeps its
# time; `stage_start NAME COMMAND...` runs one beside the next steps, its
# output kept until `stage_finish NAME` waits for it, prints that output and
# fails if it failed. The table of every stage and the total is printed when
# the script ends, also when a stage fails, so a slow or failed run shows
# where it went.
#
# A stage's command runs in a subshell with errexit on, so that the first
# failing command of a function fails its stage (on the left of `||` bash
# turns errexit off inside a function, whose status is then its last
# command's alone). For the same reason call `stage` and `stage_start` as
# plain commands, not in an `if` or on the left of `||`.
_stage_names=()
_stage_seconds=()
_stage_started=$SECONDS
declare -A _stage_pid=() _stage_dir=()

stage() {
  local name=$1 start=$SECONDS status errexit=0
  shift
  [[ $- == *e* ]] && errexit=1
  set +e
  (
    set -e
    "$@"
  )
  status=$?
  ((errexit)) && set -e
  _stage_names+=("$name")
  _stage_seconds+=($((SECONDS - start)))
  return "$status"
}

stage_start() {
  local name=$1 dir
  shift
  dir=$(mktemp -d)
  _stage_dir[$name]=$dir
  date +%s > "$dir/start"
  (
    set +e
    (
      set -e
      "$@"
    ) > "$dir/log" 2>&1
    status=$?
    date +%s > "$dir/end"
    exit "$status"
  ) &
  _stage_pid[$name]=$!
}

stage_finish() {
  local name=$1 status=0 dir=${_stage_dir[$1]}
  wait "${_stage_pid[$name]}" || status=$?
  unset "_stage_pid[$name]"
  cat "$dir/log"
  _stage_names+=("$name")
  _stage_seconds+=($(($(cat "$dir/end" 2> /dev/null || date +%s) - $(cat "$dir/start"))))
  rm -rf "$dir"
  return "$status"
}

_stage_report() {
  local i pid
  # A failed step leaves no stage running behind the script.
  for pid in "${_stage_pid[@]}"; do kill "$pid" 2> /dev/null || true; done
  ((${#_stage_names[@]})) || return 0
  echo "==> Stage times"
  for i in "${!_stage_names[@]}"; do
    printf '    %-24s %4d:%02d\n' "${_stage_names[$i]}" $((_stage_seconds[i] / 60)) $((_stage_seconds[i] % 60))
  done
  local total=$((SECONDS - _stage_started))
  printf '    %-24s %4d:%02d\n' "total" $((total / 60)) $((total % 60))
}
