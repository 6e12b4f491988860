#!/usr/bin/env bash
# The test command: installs what is missing, fetches Wine's 32-bit DLLs, builds the shipped
# 32-bit program with its tests and the 64-bit twin with its tests, checks the shipped file, and
# runs both suites under wine64 with an X server of its own. Exits non-zero on any failure in
# either suite; a second run rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/xserver.sh
. scripts/wow64.sh
. scripts/configure.sh

scripts/deps.sh
scripts/wine32-dlls.sh >/dev/null

configure x86 -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build --preset x86
scripts/check-binary.sh x86 build/x86/bin/KivoWebLauncherManager.exe
scripts/check-reproducible.sh

configure x64 -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build --preset x64
scripts/check-binary.sh x64 build/x64/bin/KivoWebLauncherManager.exe

# A server left from an earlier run may still hold its processes (a killed test's idle copies
# among them): every run begins with none.
prefixes=("$PWD/build/x86/wineprefix" "$PWD/build/x64/wineprefix")
for prefix in "${prefixes[@]}"; do
  WINEPREFIX=$prefix /usr/lib/wine/wineserver64 -k 2>/dev/null || true
done
own_xserver "${prefixes[@]}"

failed=0
if wow64_runs; then
  ctest --preset x86 || failed=1
else
  echo "*** The x86 suite (the shipped 32-bit program's) is built but NOT RUN: $(wow64_unavailable)" >&2
fi
ctest --preset x64 || failed=1
[ "$failed" -eq 0 ] || { echo "test: a suite failed" >&2; exit 1; }

scripts/check-signing.sh
# A look at the running dialog, saved as build/x64/screenshot.png.
scripts/run.sh --print

scripts/lint.sh
