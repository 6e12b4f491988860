# Sourced by the README's commands and the Wine wrapper: an X server of their own for Wine's
# windows. start_xserver sets DISPLAY; own_xserver PREFIX... starts one that ends with the calling
# shell, and with it the Wine servers of the prefixes named, whose services would keep its
# display. display_opens tells whether DISPLAY names an X server that takes a connection, and
# display_identity names the server DISPLAY stands for now: its name, and for a local server the
# process that holds it, so that a new server under an old name is another one.

start_xserver() {
  local number=90
  # The socket list too: an X server in another /tmp (the x86 root's, entered with chroot) holds
  # its abstract socket in this machine's list, which clients try first.
  while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] ||
        grep -q "@/tmp/.X11-unix/X$number\$" /proc/net/unix 2>/dev/null; do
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

own_xserver() {
  OWN_XSERVER_PREFIXES=("$@")
  start_xserver
  trap 'for prefix in "${OWN_XSERVER_PREFIXES[@]}"; do
          WINEPREFIX=$prefix /usr/lib/wine/wineserver64 -k 2>/dev/null || true
        done
        stop_xserver' EXIT
}

stop_xserver() {
  [ -n "${XSERVER_PID:-}" ] && kill "$XSERVER_PID" 2>/dev/null && wait "$XSERVER_PID" 2>/dev/null
  XSERVER_PID=
}

display_opens() {
  [ -n "${DISPLAY:-}" ] && python3 -c 'import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
sys.exit(0 if x11.XOpenDisplay(None) else 1)' 2>/dev/null
}

display_identity() {
  local number=${DISPLAY:-}
  number=${number#*:}
  number=${number%%.*}
  echo "${DISPLAY:-} $(tr -d ' ' 2>/dev/null <"/tmp/.X$number-lock" || true)"
}
