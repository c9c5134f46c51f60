# Sourced: start_xvfb starts a virtual display for the tests and exports
# DISPLAY; stop_xvfb ends it (the caller's exit trap calls it);
# with_own_display runs one command on a display of its own.

# Starts Xvfb on a display number it picks itself (written to $1/display)
# and waits for it: sets XVFB_PID and XVFB_DISPLAY. It writes the number once
# it takes connections; the wait ends early only if it has ended, and
# otherwise after two minutes, which only a hang reaches (a busy machine
# starts it late).
open_display() {
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3> "$1/display" > /dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 1200); do
    [ -s "$1/display" ] && break
    kill -0 "$XVFB_PID" 2> /dev/null || break
    sleep 0.1
  done
  if [ ! -s "$1/display" ]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  XVFB_DISPLAY=":$(cat "$1/display")"
}

start_xvfb() {
  XVFB_DIR=$(mktemp -d)
  open_display "$XVFB_DIR" || return 1
  export DISPLAY=$XVFB_DISPLAY
  echo "==> Xvfb on $DISPLAY"
}

# Ends the display start_xvfb started, if any.
stop_xvfb() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2> /dev/null || true
  [ -n "${XVFB_DIR:-}" ] && rm -rf "$XVFB_DIR" || true
}

# Runs a command on a virtual display of its own with an XDG_RUNTIME_DIR of
# its own, so that commands run side by side share neither windows nor the
# single-instance lock; the display ends with it.
with_own_display() {
  local dir status=0 XVFB_PID XVFB_DISPLAY
  dir=$(mktemp -d)
  chmod 700 "$dir"
  mkdir -m 700 "$dir/run"
  if open_display "$dir"; then
    DISPLAY=$XVFB_DISPLAY XDG_RUNTIME_DIR=$dir/run "$@" || status=$?
  else
    status=1
  fi
  kill "$XVFB_PID" 2> /dev/null || true
  rm -rf "$dir"
  return "$status"
}
