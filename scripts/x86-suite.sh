#!/usr/bin/env bash
# The x86 suite, run inside the x86 root (scripts/x86-run.sh scripts/x86-suite.sh [CTEST ARGS...]):
# an X server of its own, the x86 tree's prefix made once and kept, then CTest with the arguments
# given.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/xserver.sh
prefix=$PWD/build/x86/wineprefix
own_xserver "$prefix"
factor=${KIVO_TIMEOUT_FACTOR:-1}
# The first test's discovery would not wait for a new prefix (minutes in emulation), nor the
# first test for Wine's services.
start=$SECONDS
cmake/wine-run "$prefix" cmd.exe /c exit
echo "x86-suite: Wine ready in $((SECONDS - start)) s" >&2
ctest --preset x86 --timeout $((180 * factor)) "$@"
