#!/usr/bin/env bash
# The x64 suite (scripts/x64-suite.sh [CTEST ARGS...]): the x64 tree's cases side by side under
# this machine's wine64, one worker a core, each a layer of its own over the prefix that the
# machine's store keeps (scripts/lib/x64-layers.sh), with an X server of its own
# (scripts/lib/workers.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/workers.sh
. scripts/lib/x64-layers.sh
x64_layers "$(nproc)" scripts/x64-suite.sh "$@"
# One run at a time in this clone's x64 tree: they share CTest's files.
exec {tree_lock}>build/x64/workers.lock
flock "$tree_lock"
start_workers build/x64 wineprefix
run_workers --preset x64 "$@"
