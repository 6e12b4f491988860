# Sourced: a build tree's made worker, the one the machine's store keeps, which each of the tree's
# workers takes as a layer of its own (scripts/lib/worker-layers.sh).
# made_worker TREE FORM KIND KEY MAKER... takes the store's entry KIND-KEY (KEY a hash of all it is
# made from, scripts/lib/store.sh) that holds the made worker, and sets STORE_ENTRY to it. Where
# the store has none, MAKER... makes worker 0's prefixes in the tree first, and the store keeps
# them before any case uses them. FORM is how the made worker is kept: dir, a folder
# (STORE_ENTRY/worker), or img, a disk for the emulated machine (STORE_ENTRY/worker.img).
. scripts/lib/store.sh

# What any tree's made worker is made with, for its entry's name: the prefixes' environment and
# the scripts that make and keep them.
worker_makers() {
  cat cmake/wine-env cmake/wine-make-prefix scripts/lib/make-prefixes.sh scripts/lib/publish-worker.sh
}

made_worker() {
  local tree=$1 form=$2 kind=$3 key=$4
  shift 4
  local suffix=
  [ "$form" = dir ] || suffix=.img
  mkdir -p "$tree/workers"
  store_entry "$kind" "$key" scripts/lib/publish-worker.sh "$tree/workers/0$suffix" "$@"
}
