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
