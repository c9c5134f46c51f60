# Sourced: start_xvfb starts a virtual display for the tests and exports
# DISPLAY; stop_xvfb ends it (the caller's exit trap calls it);
# with_own_display runs one command on a display of its own.
_xvfb_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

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

# Starts a session message bus at $1/bus, as a desktop session has one in its
# XDG_RUNTIME_DIR: sets BUS_PID and BUS_ADDRESS. Without it GLib starts a bus
# for the display through dbus-launch, which outlives everything. The
# services the bus starts (the accessibility bus) get the caller's
# environment.
open_bus() {
  local dir=$1
  dbus-daemon --session --nofork --address="unix:path=$dir/bus" --print-address=3 3> "$dir/bus-address" > /dev/null 2>&1 &
  BUS_PID=$!
  for _ in $(seq 1200); do
    [ -s "$dir/bus-address" ] && break
    kill -0 "$BUS_PID" 2> /dev/null || break
    sleep 0.1
  done
  if [ ! -s "$dir/bus-address" ]; then
    echo "the session bus did not start" >&2
    return 1
  fi
  BUS_ADDRESS=$(head -n 1 "$dir/bus-address")
}

# Ends a process this script started and waits for it.
end_process() {
  [ -n "${1:-}" ] || return 0
  kill "$1" 2> /dev/null || true
  wait "$1" 2> /dev/null || true
}

# Runs a command on a virtual display of its own, with an XDG_RUNTIME_DIR and
# a session bus of its own, so that commands run side by side share neither
# windows, the single-instance lock nor a bus. The display and the bus end
# with it; so does every process it or the bus started (they carry
# NRV_TEST_GROUP): one still running then, once the stragglers have had
# NORVALIS_LEFTOVERS_WAIT seconds (60), is named and ended, and fails the
# command.
with_own_display() {
  local dir status=0 XVFB_PID XVFB_DISPLAY BUS_PID= BUS_ADDRESS
  dir=$(mktemp -d)
  chmod 700 "$dir"
  mkdir -m 700 "$dir/run"
  if open_display "$dir" && DISPLAY=$XVFB_DISPLAY XDG_RUNTIME_DIR=$dir/run NRV_TEST_GROUP=$dir open_bus "$dir/run"; then
    DISPLAY=$XVFB_DISPLAY XDG_RUNTIME_DIR=$dir/run NRV_TEST_GROUP=$dir DBUS_SESSION_BUS_ADDRESS=$BUS_ADDRESS "$@" || status=$?
  else
    status=1
  fi
  end_process "$BUS_PID"
  end_process "$XVFB_PID"
  node "$_xvfb_scripts/lib/leftovers.mjs" "NRV_TEST_GROUP=$dir" "${NORVALIS_LEFTOVERS_WAIT:-60}" || status=1
  rm -rf "$dir"
  return "$status"
}
