#!/usr/bin/env bash
# Gives the x86 suite what it runs in, from Debian's packages alone and without installing
# anything on this machine. The root and the kernel are kept in the machine's store
# (scripts/lib/store.sh), for every clone, and linked from build/x86-machine:
#   root, root.img  the x86 root and a disk made from it (scripts/lib/make-x86-root.sh)
#   kernel          Debian's own kernel package, unpacked (its ia32 emulation is on), for machines
#                   whose kernel runs no 32-bit code
# and made in the clone, a second's work: initrd.gz, busybox and the modules that reach the host's
# files over 9p and the prefixes' disks, and layer each worker over them. Says which entries it
# made and which it reused.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/store.sh
machine=$PWD/build/x86-machine
mkdir -p "$machine"

# The archive the machine's own sources name (deb822 form on Debian 12).
archive=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
[ -n "$archive" ] || { echo "x86-root: no archive in /etc/apt/sources.list.d/debian.sources" >&2; exit 1; }
store_entry "x86-root-$(store_key "$(cat scripts/lib/make-x86-root.sh)" "$archive" \
                                  "$(dpkg-query -W debootstrap)")" \
  scripts/lib/make-x86-root.sh "$archive"
ln -sfn "$STORE_ENTRY/root" "$machine/root"
ln -sfn "$STORE_ENTRY/root.img" "$machine/root.img"

# The kernel package that linux-image-amd64 stands for, at the version apt would fetch.
image=$(apt-cache depends linux-image-amd64 | awk '/Depends: linux-image-/ {print $2; exit}')
[ -n "$image" ] || { echo "x86-root: apt knows no linux-image-amd64 (apt-get update?)" >&2; exit 1; }
version=$(apt-cache show --no-all-versions "$image" | awk '/^Version:/ {print $2; exit}')
store_entry "x86-kernel-$image-$version" scripts/lib/make-x86-kernel.sh "$image"
ln -sfn "$STORE_ENTRY/kernel" "$machine/kernel"

# Made anew each time, under a name of its own until complete: it is read by any emulated machine
# of this clone that starts meanwhile.
initrd=$(mktemp -d "$machine/initrd.XXXXXX")
trap 'rm -rf "$initrd"' EXIT
mkdir -p "$initrd/tree/bin" "$initrd/tree/modules"
cp /bin/busybox "$initrd/tree/bin/busybox"
cp scripts/lib/x86-init "$initrd/tree/init"
# Each after those it depends on; the init script loads them in this order.
for module in virtio_ring virtio virtio_pci_modern_dev virtio_pci_legacy_dev virtio_pci \
              netfs fscache 9pnet 9pnet_virtio 9p \
              virtio_blk crc16 mbcache crc32c_generic jbd2 ext4 overlay; do
  file=$(find "$machine"/kernel/lib/modules/*/kernel -name "$module.ko" | head -n1)
  [ -n "$file" ] || { echo "x86-root: the kernel package has no module $module" >&2; exit 1; }
  cp "$file" "$initrd/tree/modules/"
  echo "$module" >>"$initrd/tree/modules/order"
done
(cd "$initrd/tree" && find . | cpio -o -H newc --quiet | gzip -9 >"$initrd/initrd.gz")
mv "$initrd/initrd.gz" "$machine/initrd.gz"
