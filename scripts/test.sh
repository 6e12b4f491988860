#!/usr/bin/env bash
# The test command: installs what is missing, builds the shipped 32-bit program and the 64-bit
# test build, checks the shipped file, and runs every test under wine64 with an X server of its
# own. Exits non-zero on any failure; a second run rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/xserver.sh

scripts/deps.sh

cmake --preset x86 -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build --preset x86
scripts/check-binary.sh x86 build/x86/bin/KivoWebLauncherManager.exe
scripts/check-reproducible.sh
scripts/check-signing.sh

cmake --preset x64 -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build --preset x64
scripts/check-binary.sh x64 build/x64/bin/KivoWebLauncherManager.exe

# Wine's services keep the display they saw when they started: end any left from an earlier run
# before this run's X server comes up, and end them again before it goes.
prefix=build/x64/wineprefix
stop_wine() { WINEPREFIX="$PWD/$prefix" /usr/lib/wine/wineserver64 -k 2>/dev/null || true; }
stop_wine
start_xserver
trap 'stop_wine; stop_xserver' EXIT

ctest --preset x64

# A look at the running dialog, saved as build/x64/screenshot.png: the run command's own way
# where there is no display.
DISPLAY= scripts/run.sh

scripts/lint.sh
