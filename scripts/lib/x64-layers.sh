# Sourced by the commands that run the x64 tree's programs: x64_layers COUNT SCRIPT [ARGS...] runs
# SCRIPT ARGS... again, unless the x64 tree's workers are layers already, in a mount namespace of
# its own where workers 0 to COUNT-1 are each a layer of its own over the made worker that the
# machine's store keeps (made first where it has none), so that nothing one run or case changes
# is seen by another. The store's entry stays taken until the last process of the run has ended.
. scripts/lib/made-worker.sh

x64_layers() {
  local count=$1
  shift
  ! mountpoint -q build/x64/workers || return 0
  made_worker build/x64 dir x64-worker \
    "$(store_key "$(worker_makers)" "$(dpkg-query -W wine64 libwine)")" \
    scripts/lib/make-prefixes.sh build/x64 wineprefix
  exec unshare --mount --propagation private \
    sh scripts/lib/worker-layers.sh "$STORE_ENTRY/worker" build/x64/workers "$count" "$@"
}
