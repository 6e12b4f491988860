# Sourced by the README's commands: an X server of their own for Wine's windows.
# start_xserver sets DISPLAY and arranges for the server to end with the calling shell.

start_xserver() {
  local number=90
  while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do
    number=$((number + 1))
  done
  Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  XSERVER_PID=$!
  for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$number" ] && break
    sleep 0.1
  done
  export DISPLAY=":$number"
}

stop_xserver() {
  [ -n "${XSERVER_PID:-}" ] && kill "$XSERVER_PID" 2>/dev/null && wait "$XSERVER_PID" 2>/dev/null
  XSERVER_PID=
}
