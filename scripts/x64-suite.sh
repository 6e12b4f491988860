#!/usr/bin/env bash
# The x64 suite (scripts/x64-suite.sh [CTEST ARGS...]): the x64 tree's cases side by side under
# this machine's wine64, one worker a core, each with its prefix, a copy of the one kept for this
# machine, and an X server of its own (scripts/lib/workers.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/workers.sh
. scripts/lib/worker-copies.sh
# One run at a time in this clone's x64 tree: they share its workers, whose X servers each run
# ends.
mkdir -p build/x64
exec {tree_lock}>build/x64/workers.lock
flock "$tree_lock"
made_worker build/x64 dir \
  "x64-worker-$(store_key "$(worker_makers)" \
                          "$(dpkg-query -W wine64 libwine)")" \
  scripts/lib/make-prefixes.sh build/x64 wineprefix
worker_copies build/x64 "$(nproc)"
start_workers build/x64 wineprefix
run_workers --preset x64 "$@"
