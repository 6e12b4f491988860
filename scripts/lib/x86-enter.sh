#!/bin/sh
# Enters the x86 root with the project at its own path and runs a command in the project's folder:
#   x86-enter.sh ROOT FOLDER PROJECT WAY COMMAND [ARGS...]
# FOLDER is where the project is seen here, PROJECT its path on this machine, which it gets in the
# root; WAY is chroot or emulated, the machine this runs in. The emulated machine runs this with
# busybox, so it is plain sh; its caller gives it a mount namespace of its own, so the mounts end
# with it.
set -e
root=$1 folder=$2 project=$3 way=$4
shift 4
# The root's own folders first: Wine keeps each prefix's server socket under /tmp, which a 9p
# folder cannot hold, and a tmpfs mounted there after the project would hide a project under /tmp.
mount -t tmpfs tmpfs "$root/tmp"
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount -o rbind /dev "$root/dev"
mkdir -p "$root$project"
mount -o rbind "$folder" "$root$project"
if [ ! -e "$root$project/scripts/x86-suite.sh" ]; then
  echo "x86-enter: the project is not seen at $project in the root" >&2
  exit 1
fi
# Every deadline of the tests is ten times as long in the emulated machine.
factor=1
[ "$way" = chroot ] || factor=10
exec chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
  LANG=C.UTF-8 TERM="${TERM:-dumb}" KIVO_TIMEOUT_FACTOR="$factor" \
  /bin/sh -c 'cd "$0" && exec "$@"' "$project" "$@"
