# Sourced: `stage NAME COMMAND...` runs one step of a script and keeps its
# time; the table of every stage and the total is printed when the script
# ends, also when a stage fails, so a slow or failed run shows where it went.
_stage_names=()
_stage_seconds=()
_stage_started=$SECONDS

stage() {
  local name=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  _stage_names+=("$name")
  _stage_seconds+=($((SECONDS - start)))
  return "$status"
}

_stage_report() {
  local status=$? i
  ((${#_stage_names[@]})) || return "$status"
  echo "==> Stage times"
  for i in "${!_stage_names[@]}"; do
    printf '    %-24s %4d:%02d\n' "${_stage_names[$i]}" $((_stage_seconds[i] / 60)) $((_stage_seconds[i] % 60))
  done
  local total=$((SECONDS - _stage_started))
  printf '    %-24s %4d:%02d\n' "total" $((total / 60)) $((total % 60))
  return "$status"
}
