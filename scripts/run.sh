#!/usr/bin/env bash
# The run command: installs what is missing, builds the program and starts it under wine64.
# With a display, the dialog appears there until the user closes it. Without one, an X server of
# its own shows it: the five rows are printed as they stand, a screenshot is saved to
# build/x64/screenshot.png, and the dialog is closed. --print does the same on the display given.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/xserver.sh
. scripts/lib/configure.sh
. scripts/lib/x64-layers.sh

scripts/deps.sh
# The program runs in worker 0 of the x64 tree, whose changes end with this command.
x64_layers 1 scripts/run.sh "$@"
configure x64
cmake --build --preset x64 --target KivoWebLauncherManager print_rows >/dev/null

prefix=$PWD/build/x64/wineprefix
wine() { cmake/wine-run "$prefix" "$@"; }

print=
[ "${1:-}" = --print ] && print=1
if [ -n "${DISPLAY:-}" ]; then
  if ! display_opens; then
    echo "run: the X display '$DISPLAY' cannot be opened; unset DISPLAY for one of this command's own" >&2
    exit 1
  fi
else
  own_xserver "$prefix"
  print=1
fi

if [ -z "$print" ]; then
  wine build/x64/bin/KivoWebLauncherManager.exe
  exit 0
fi
wine build/x64/bin/KivoWebLauncherManager.exe &
program=$!
wine build/x64/bin/print_rows.exe
import -window root -trim +repage build/x64/screenshot.png
echo "screenshot: build/x64/screenshot.png"
wine build/x64/bin/print_rows.exe --close >/dev/null
wait "$program" || true
