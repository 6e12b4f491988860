#!/usr/bin/env bash
# The test command: installs what is missing, fetches Wine's 32-bit DLLs, builds the shipped
# 32-bit program with its tests and the 64-bit twin with its tests, checks the shipped file, and
# runs both suites under wine64 with an X server of its own. Exits non-zero on any failure in
# either suite; a second run rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/xserver.sh
. scripts/wow64.sh

scripts/deps.sh
scripts/wine32-dlls.sh >/dev/null

cmake --preset x86 -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build --preset x86
scripts/check-binary.sh x86 build/x86/bin/KivoWebLauncherManager.exe
scripts/check-reproducible.sh

cmake --preset x64 -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build --preset x64
scripts/check-binary.sh x64 build/x64/bin/KivoWebLauncherManager.exe
scripts/check-signing.sh

# Wine's services keep the display they saw when they started: end any left from an earlier run
# before this run's X server comes up, and end them again before it goes.
stop_wine() {
  for build in x86 x64; do
    WINEPREFIX="$PWD/build/$build/wineprefix" /usr/lib/wine/wineserver64 -k 2>/dev/null || true
  done
}
stop_wine
start_xserver
trap 'stop_wine; stop_xserver' EXIT

failed=0
if wow64_runs; then
  ctest --preset x86 || failed=1
else
  echo "*** The x86 suite (the shipped 32-bit program's) is built but NOT RUN: $(wow64_unavailable)" >&2
fi
ctest --preset x64 || failed=1
[ "$failed" -eq 0 ] || { echo "test: a suite failed" >&2; exit 1; }

# A look at the running dialog, saved as build/x64/screenshot.png: the run command's own way
# where there is no display.
DISPLAY= scripts/run.sh

scripts/lint.sh
