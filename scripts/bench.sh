#!/usr/bin/env bash
# The benchmark command: installs what is missing, builds the shipped 32-bit program and prints
# its size and imports, then builds the 64-bit benchmarks and runs them under wine64 with an X
# server of its own: the program's start-up against its floors, and each probe's own cost. It
# prints figures and judges the goals; a missed goal is reported, not an error.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/xserver.sh
. scripts/lib/configure.sh

scripts/deps.sh

configure x86
cmake --build --preset x86 >/dev/null
program=build/x86/bin/KivoWebLauncherManager.exe
size=$(stat -c %s "$program")
limit=$((256 * 1024))
echo "Shipped program $program: $size bytes ($((size / 1024)) KiB)"
if [ "$size" -le "$limit" ]; then
  echo "  goal at most 256 KiB: met"
else
  echo "  goal at most 256 KiB: missed by $((size - limit)) bytes"
fi
echo "  imports:"
x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: /    /p'
# Among its checks: that every import is a DLL of Windows itself.
scripts/lib/check-binary.sh x86 "$program" || true
echo

configure x64
cmake --build --preset x64 --target startup_bench probe_bench >/dev/null

prefix=$PWD/build/x64/wineprefix
wine() { cmake/wine-run "$prefix" "$@"; }
# Wine's services keep the display they saw at their start: end any left from an earlier run
# before this run's X server comes up, and end them again before it goes.
own_xserver "$prefix" "$PWD/build/x86/wineprefix"

echo "x64 build under wine64:"
wine build/x64/bin/startup_bench.exe
echo
wine build/x64/bin/probe_bench.exe
echo
# The shipped file runs only in the x86 root, mostly in an emulated machine several times slower
# than this one: its figures there would say nothing of Windows.
echo "Shipped 32-bit program: start-up not timed (it runs only in the x86 root, scripts/x86-run.sh)"
