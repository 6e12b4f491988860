#!/usr/bin/env bash
# Makes worker 0 of a build tree anew and moves or copies it into a new entry of the machine's
# store: publish-worker.sh ENTRY WORKER MAKER... FOLDER (scripts/lib/worker-copies.sh). WORKER is
# the worker's folder, which stays worker 0 of the tree, or its disk (a name ending .img), made
# empty here for MAKER to fill and then moved: the emulated machine's workers are layers over the
# store's.
set -euo pipefail
entry=$1 worker=$2
shift 2
folder=${*: -1}
maker=("${@:1:$#-1}")
rm -rf "$worker" "$worker.made-from"
if [[ $worker == *.img ]]; then
  truncate -s 8G "$worker"
  mkfs.ext4 -q -F "$worker"
  "${maker[@]}"
  # The machine powers off without unmounting it: its journal is replayed here, once, for the
  # machines that only read it.
  e2fsck -fy "$worker" >/dev/null 2>&1 || [ $? -le 1 ]
  mv "$worker" "$folder/worker.img"
else
  "${maker[@]}"
  cp -a --sparse=always "$worker" "$folder/worker"
  echo "$entry" >"$worker.made-from"
fi
