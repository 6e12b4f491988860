#!/usr/bin/env bash
# Makes worker 0 of a build tree anew and moves it into a new entry of the machine's store:
# publish-worker.sh WORKER MAKER... FOLDER (scripts/lib/made-worker.sh). WORKER is the worker's
# folder or its disk (a name ending .img), made empty here for MAKER to fill. The tree's workers
# are then layers over the store's folder or disk (scripts/lib/worker-layers.sh).
set -euo pipefail
worker=$1
shift
folder=${*: -1}
maker=("${@:1:$#-1}")
rm -rf "$worker"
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
  mv -T "$worker" "$folder/worker"
fi
