#!/usr/bin/env bash
# Makes the emulated machine's initramfs, build/x86-machine/initrd.gz: busybox, its first process
# (scripts/lib/x86-init) and the modules of the kernel that build/x86-machine/kernel links to that
# reach this machine's files over 9p, the root's and the workers' disks and the workers' layers.
# Made again whenever what it is made from changed (initrd.key records that), under a name of its
# own until complete: it is read by any emulated machine of this clone that starts meanwhile.
set -euo pipefail
cd "$(dirname "$0")/../.."
machine=$PWD/build/x86-machine
key=$({ sha256sum /bin/busybox scripts/lib/x86-init scripts/lib/make-x86-initrd.sh
        readlink "$machine/kernel"; } | sha256sum)
if [ -e "$machine/initrd.gz" ] && [ "$(cat "$machine/initrd.key" 2>/dev/null)" = "$key" ]; then
  exit 0
fi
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
echo "$key" >"$machine/initrd.key"
