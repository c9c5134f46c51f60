# Sourced: start_xvfb starts a virtual display for the tests and exports
# DISPLAY; stop_xvfb ends it (the caller's exit trap calls it).
start_xvfb() {
  local display
  for display in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] || break
  done
  Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp > /dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$display"
  for _ in $(seq 50); do
    xdpyinfo > /dev/null 2>&1 && break
    sleep 0.1
  done
  echo "==> Xvfb on $DISPLAY"
}

# Ends the display start_xvfb started, if any.
stop_xvfb() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2> /dev/null || true
}

# Runs a command on a virtual display of its own (Xvfb picks a free number)
# with an XDG_RUNTIME_DIR of its own, so that commands run side by side share
# neither windows nor the single-instance lock; the display ends with it.
with_own_display() {
  local dir status=0 pid display
  dir=$(mktemp -d)
  chmod 700 "$dir"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3> "$dir/display" > /dev/null 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    sleep 0.1
  done
  display=":$(cat "$dir/display")"
  mkdir -m 700 "$dir/run"
  DISPLAY=$display XDG_RUNTIME_DIR=$dir/run "$@" || status=$?
  kill "$pid" 2> /dev/null || true
  rm -rf "$dir"
  return "$status"
}
