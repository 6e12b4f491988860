#!/usr/bin/env bash
# Makes the x86 root in FOLDER (scripts/lib/x86-root.sh keeps it in the machine's store):
# make-x86-root.sh ARCHIVE FOLDER gives FOLDER/root, a minimal Debian 12 (debootstrap) from the
# archive named, with i386 added and Wine's 32-bit loader beside the 64-bit one, an X server, the
# Hangul font, the Korean locale's sources, CTest and Python with its JSON Schema validator, and
# FOLDER/root.img, a disk made from it, which the emulated machine reads it from (over 9p every
# file a program opens costs a round trip: a shell took 0.7 s to start). A failed step says which
# it was, with the end of its log.
set -euo pipefail
archive=$1 root=$2/root
packages=(wine wine64 wine32:i386 xvfb fonts-nanum fonts-wine fontconfig cmake python3 python3-jsonschema locales procps)

step() {
  local name=$1 log
  shift
  log=$(mktemp)
  if ! "$@" >"$log" 2>&1; then
    tail -n 20 "$log" >&2
    echo "x86-root: $name failed" >&2
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
}

in_root() {
  unshare --mount --propagation private bash -c '
    mount --rbind /dev "$1/dev" && mount -t proc proc "$1/proc" && shift && chroot "$@"' \
    bash "$root" "$root" env DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 "$@"
}

# debootstrap does not quote its target everywhere: in a folder whose path has a space, it made a
# root without its /lib64 link, where nothing starts. It is given a link without one.
mkdir -p "$root"
target=$(mktemp -u /tmp/kivo-x86-root.XXXXXX)
ln -s "$root" "$target"
trap 'rm -f "$target"' EXIT
step debootstrap debootstrap --variant=minbase bookworm "$target" "$archive"
step packages in_root dpkg --add-architecture i386
step packages in_root apt-get update
step packages in_root apt-get install -y --no-install-recommends "${packages[@]}"
step packages in_root apt-get clean
step disk mkfs.ext4 -q -F -d "$root" "$2/root.img" 6G
