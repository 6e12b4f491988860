#!/usr/bin/env bash
# The x86 suite, run inside the x86 root (scripts/x86-run.sh scripts/x86-suite.sh [CTEST ARGS...]):
# an X server of its own, the x86 tree's prefixes, of 64-bit and of 32-bit Windows, made once and
# kept, then CTest with the arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/xserver.sh
prefixes=("$PWD/build/x86/wineprefix" "$PWD/build/x86/wineprefix-win32")
own_xserver "${prefixes[@]}"
factor=${KIVO_TIMEOUT_FACTOR:-1}
# The first test's discovery would not wait for a new prefix (minutes in emulation), nor the
# first test for Wine's services. The two are made side by side: each has a server of its own.
start=$SECONDS
makers=()
for prefix in "${prefixes[@]}"; do
  cmake/wine-run "$prefix" cmd.exe /c exit &
  makers+=($!)
done
for maker in "${makers[@]}"; do
  wait "$maker"
done
echo "x86-suite: Wine ready in both prefixes in $((SECONDS - start)) s" >&2
ctest --preset x86 --timeout $((180 * factor)) "$@"
