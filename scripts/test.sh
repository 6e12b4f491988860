#!/usr/bin/env bash
# The test command: installs what is missing, fetches Wine's 32-bit DLLs, builds the shipped
# 32-bit program with its tests and the 64-bit twin with its tests, checks the shipped file, and
# runs both suites under wine64 with an X server of its own. Exits non-zero on any failure in
# either suite; a second run rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/xserver.sh

scripts/deps.sh
scripts/wine32-dlls.sh >/dev/null

cmake --preset x86 -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build --preset x86
scripts/check-binary.sh x86 build/x86/bin/KivoWebLauncherManager.exe
scripts/check-reproducible.sh

cmake --preset x64 -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build --preset x64
scripts/check-binary.sh x64 build/x64/bin/KivoWebLauncherManager.exe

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
# wine64 runs 32-bit programs in its wow64 mode only where the kernel gives 64-bit processes a
# 32-bit code segment. A kernel with its ia32 emulation switched off has none: there the 32-bit
# suite is built but cannot run, and saying so is all this command can do.
if cmake/wine-run "$PWD/build/x86/wineprefix" build/x86/bin/framework_test.exe \
     --gtest_list_tests >/dev/null 2>&1; then
  ctest --preset x86 || failed=1
else
  cat >&2 <<'NOTE'
*** The x86 suite (the shipped 32-bit program's) is NOT RUN: wine64 cannot start a 32-bit program
*** on this machine. Its kernel has no 32-bit code segment for 64-bit processes (ia32 emulation
*** is off), which Wine's wow64 mode needs. The suite is built; only the x64 suite runs here.
NOTE
fi
ctest --preset x64 || failed=1
[ "$failed" -eq 0 ] || { echo "test: a suite failed" >&2; exit 1; }

# A look at the running dialog, saved as build/x64/screenshot.png: the run command's own way
# where there is no display.
DISPLAY= scripts/run.sh

scripts/lint.sh
