#!/usr/bin/env bash
# The benchmarks of the shipped 32-bit programs, run inside the x86 root
# (scripts/x86-run.sh scripts/lib/bench-in-x86-root.sh): an X server of its own, then the i686
# startup_bench.exe, which starts the shipped dialog program and its floors, and console_bench.exe,
# which starts the shipped console program and its floor, all of them beside it in build/x86/bin.
# The prefix is the benchmark's own, of 64-bit Windows, where wine64 hands 32-bit programs to
# Wine's 32-bit loader; it is made on first use, in worker 0's layer, and ends with the run.
# Everything it writes is under build/, the one folder of the project an emulated machine may
# write to.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/xserver.sh
prefix=$PWD/build/x86/bench-wineprefix
own_xserver "$prefix"
cmake/wine-run "$prefix" build/x86/bin/startup_bench.exe
cmake/wine-run "$prefix" build/x86/bin/console_bench.exe
