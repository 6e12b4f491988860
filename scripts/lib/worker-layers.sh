#!/bin/sh
# Gives each of a build tree's workers a layer of its own over the made worker, which no worker
# writes, and runs a command with them: worker-layers.sh MADE WORKERS COUNT COMMAND [ARGS...]
# mounts workers 0 to COUNT-1 at WORKERS/N, each an overlay over the folder MADE with its changes
# in memory, in a tmpfs over WORKERS that hides what the folder held. Its caller gives it a mount
# namespace of its own, so the layers, and all that a run's cases changed in them, end with the
# run's last process. Plain sh: the emulated machine runs it with busybox.
set -e
made=$1 workers=$2 count=$3
shift 3
mkdir -p "$workers"
mount -t tmpfs tmpfs "$workers"
# Overlay's options end a path at a comma: every path in them is relative to the workers' folder.
mkdir "$workers/.made"
mount -o bind "$made" "$workers/.made"
n=0
while [ "$n" -lt "$count" ]; do
  mkdir -p "$workers/.layers/$n/changes" "$workers/.layers/$n/work" "$workers/$n"
  (cd "$workers" && mount -t overlay overlay \
     -o "lowerdir=.made,upperdir=.layers/$n/changes,workdir=.layers/$n/work" "$n")
  n=$((n + 1))
done
exec "$@"
