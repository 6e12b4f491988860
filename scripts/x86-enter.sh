#!/bin/sh
# Enters the x86 root with the project at its own path and runs a command in the project's folder:
#   x86-enter.sh ROOT FOLDER PROJECT FACTOR COMMAND [ARGS...]
# FOLDER is where the project is seen here, PROJECT its path on this machine, which it gets in the
# root; FACTOR lengthens every deadline of the tests. The emulated machine runs this with busybox,
# so it is plain sh; its caller gives it a mount namespace of its own, so the mounts end with it.
set -e
root=$1 folder=$2 project=$3 factor=$4
shift 4
mkdir -p "$root$project"
mount -o bind "$folder" "$root$project"
# Wine keeps each prefix's server socket under /tmp, which a 9p folder cannot hold.
mount -t tmpfs tmpfs "$root/tmp"
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount -o rbind /dev "$root/dev"
# The emulated machine's disk holds the x86 tree's prefix: over 9p, Wine's thousands of small files
# take many minutes to write.
if [ -b /dev/vdb ]; then
  mkdir -p "$root$project/build/x86/wineprefix"
  mount -t ext4 /dev/vdb "$root$project/build/x86/wineprefix"
fi
exec chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
  LANG=C.UTF-8 TERM="${TERM:-dumb}" KIVO_TIMEOUT_FACTOR="$factor" \
  /bin/sh -c 'cd "$0" && exec "$@"' "$project" "$@"
