#!/usr/bin/env bash
# Makes what the x86 suite runs in, under build/x86-machine, from Debian's packages alone and
# without installing anything on this machine:
#   root/      a minimal Debian 12 (debootstrap) with i386 added and Wine's 32-bit loader beside
#              the 64-bit one, an X server, the Hangul font, CTest and Python;
#   root.img   a disk made from root/, which the emulated machine reads it from (over 9p every
#              file a program opens costs a round trip: a shell took 0.7 s to start);
#   kernel/    Debian's own kernel package, unpacked (its ia32 emulation is on), for machines
#              whose kernel runs no 32-bit code;
#   initrd.gz  busybox and the modules that reach the host's files over 9p and the prefix's disk.
# Each step is kept once done; a second run checks its stamps and takes a second. A failed step
# says which it was, where its log is, and exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/../.."
machine=$PWD/build/x86-machine
root=$machine/root
packages=(wine wine64 wine32:i386 xvfb fonts-nanum fonts-wine fontconfig cmake python3 procps)

mkdir -p "$machine"
exec 9>"$machine.lock"
flock 9

step() {
  local name=$1
  shift
  if ! "$@" >>"$machine/$name.log" 2>&1; then
    tail -n 20 "$machine/$name.log" >&2
    echo "x86-root: $name failed (the whole log: $machine/$name.log)" >&2
    exit 1
  fi
}

# The archive the machine's own sources name (deb822 form on Debian 12).
archive=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
[ -n "$archive" ] || { echo "x86-root: no archive in /etc/apt/sources.list.d/debian.sources" >&2; exit 1; }

in_root() {
  unshare --mount --propagation private bash -c '
    mount --rbind /dev "$1/dev" && mount -t proc proc "$1/proc" && shift && chroot "$@"' \
    bash "$root" "$root" env DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 "$@"
}

if [ ! -e "$root/.bootstrapped" ]; then
  rm -rf "$root" "$machine/debootstrap.log"
  # debootstrap does not quote its target everywhere: in a folder whose path has a space, it made
  # a root without its /lib64 link, where nothing starts. It is given a link without one.
  mkdir -p "$root"
  target=$(mktemp -u /tmp/kivo-x86-root.XXXXXX)
  ln -s "$root" "$target"
  trap 'rm -f "$target"' EXIT
  step debootstrap debootstrap --variant=minbase bookworm "$target" "$archive"
  rm "$target"
  touch "$root/.bootstrapped"
fi

if [ "$(cat "$root/.packages" 2>/dev/null)" != "${packages[*]}" ]; then
  step packages in_root dpkg --add-architecture i386
  step packages in_root apt-get update
  step packages in_root apt-get install -y --no-install-recommends "${packages[@]}"
  step packages in_root apt-get clean
  echo "${packages[*]}" >"$root/.packages"
fi

if [ ! -e "$machine/root.img" ] || [ "$root/.packages" -nt "$machine/root.img" ]; then
  rm -f "$machine/root.img" "$machine/root.img.new"
  step disk mkfs.ext4 -q -F -d "$root" "$machine/root.img.new" 6G
  mv "$machine/root.img.new" "$machine/root.img"
fi

# The kernel package that linux-image-amd64 stands for, fetched with the machine's own apt.
if [ ! -e "$machine/kernel/.ready" ]; then
  rm -rf "$machine/kernel" "$machine"/linux-image-*.deb
  image=$(apt-cache depends linux-image-amd64 | awk '/Depends: linux-image-/ {print $2; exit}')
  [ -n "$image" ] || { echo "x86-root: apt knows no linux-image-amd64 (apt-get update?)" >&2; exit 1; }
  (cd "$machine" && step kernel apt-get download "$image")
  step kernel dpkg-deb -x "$machine/$image"_*.deb "$machine/kernel"
  rm -f "$machine/$image"_*.deb
  touch "$machine/kernel/.ready"
fi

if [ ! -e "$machine/initrd.gz" ] || [ scripts/lib/x86-init -nt "$machine/initrd.gz" ] ||
   [ scripts/lib/x86-root.sh -nt "$machine/initrd.gz" ]; then
  initrd=$machine/initrd
  rm -rf "$initrd"
  mkdir -p "$initrd/bin" "$initrd/modules"
  cp /bin/busybox "$initrd/bin/busybox"
  cp scripts/lib/x86-init "$initrd/init"
  # Each after those it depends on; the init script loads them in this order.
  for module in virtio_ring virtio virtio_pci_modern_dev virtio_pci_legacy_dev virtio_pci \
                netfs fscache 9pnet 9pnet_virtio 9p \
                virtio_blk crc16 mbcache crc32c_generic jbd2 ext4; do
    file=$(find "$machine"/kernel/lib/modules/*/kernel -name "$module.ko" | head -n1)
    [ -n "$file" ] || { echo "x86-root: the kernel package has no module $module" >&2; exit 1; }
    cp "$file" "$initrd/modules/"
    echo "$module" >>"$initrd/modules/order"
  done
  (cd "$initrd" && find . | cpio -o -H newc --quiet | gzip -9 >"$machine/initrd.gz")
  rm -rf "$initrd"
fi
