# Sourced: a build tree's workers from the one made worker that the machine's store keeps.
# made_worker TREE FORM ENTRY MAKER... sets STORE_ENTRY to the store's entry ENTRY (a name with the
# hash of all it is made from, scripts/lib/store.sh) that holds the made worker. Where the store has
# none, MAKER... makes worker 0's prefixes in the tree first, and the store keeps them before any
# case uses them. FORM is how the made worker is kept: dir, a folder (STORE_ENTRY/worker), or img,
# a disk for the emulated machine (STORE_ENTRY/worker.img). The x86 tree's workers are each a
# layer of its own over either (scripts/lib/x86-layers.sh); worker_copies TREE COUNT gives the
# workers 0 to COUNT-1 of the x64 tree each a copy of the made folder. A worker records what it is
# a copy of, and is copied again when that changes.
. scripts/lib/store.sh

# What any tree's made worker is made with, for its entry's name: the prefixes' environment and
# the scripts that make and keep them.
worker_makers() {
  cat cmake/wine-env cmake/wine-make-prefix scripts/lib/make-prefixes.sh scripts/lib/publish-worker.sh
}

made_worker() {
  local tree=$1 form=$2 entry=$3
  shift 3
  local suffix=
  [ "$form" = dir ] || suffix=.img
  mkdir -p "$tree/workers"
  store_entry "$entry" scripts/lib/publish-worker.sh "$tree/workers/0$suffix" "$@"
}

worker_copies() {
  local tree=$1 count=$2 n worker entry
  entry=$(basename "$STORE_ENTRY")
  for ((n = 0; n < count; n++)); do
    worker=$tree/workers/$n
    [ "$(cat "$worker.made-from" 2>/dev/null)" != "$entry" ] || continue
    rm -rf "$worker" "$worker.new"
    cp -a --sparse=always "$STORE_ENTRY/worker" "$worker.new"
    mv -T "$worker.new" "$worker"
    echo "$entry" >"$worker.made-from"
  done
}
