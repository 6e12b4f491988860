#!/usr/bin/env bash
# Makes worker 0's prefixes of a build tree anew, side by side, under an X server of its own:
# make-prefixes.sh TREE PREFIX... (in the x86 root for the x86 tree). The store keeps them, and
# every worker takes them as a layer of its own (scripts/lib/made-worker.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/xserver.sh
tree=$1
shift
prefixes=()
for name in "$@"; do
  prefixes+=("$tree/$name")
  rm -rf "$(cmake/worker-prefix "$tree/$name")"
done
own_xserver "${prefixes[@]}"
start=$SECONDS
makers=()
for prefix in "${prefixes[@]}"; do
  cmake/wine-run "$prefix" cmd.exe /c exit &
  makers+=($!)
done
for maker in "${makers[@]}"; do
  wait "$maker"
done
echo "make-prefixes: $* made in $((SECONDS - start)) s" >&2
