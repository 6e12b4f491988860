# Sourced: what the x86 suite runs in, from Debian's packages alone and without installing anything
# on this machine, taken from the machine's store (scripts/lib/store.sh) for the calling shell and
# all it starts, and linked from build/x86-machine:
#   use_x86_root    root, root.img: the x86 root and a disk made from it
#                   (scripts/lib/make-x86-root.sh)
#   use_x86_kernel  kernel: Debian's own kernel package, unpacked (its ia32 emulation is on), which
#                   only the emulated machine boots; and made in the clone, a second's work
#                   when what it is made from changed, initrd.gz (scripts/lib/make-x86-initrd.sh)
# Each makes its entry first where the store has none, and says so.
. scripts/lib/store.sh

use_x86_root() {
  local archive
  # The archive the machine's own sources name (deb822 form on Debian 12).
  archive=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  [ -n "$archive" ] || { echo "x86-root: no archive in /etc/apt/sources.list.d/debian.sources" >&2; exit 1; }
  store_entry x86-root "$(store_key "$(cat scripts/lib/make-x86-root.sh)" "$archive" \
                                   "$(dpkg-query -W debootstrap)")" \
    scripts/lib/make-x86-root.sh "$archive"
  mkdir -p build/x86-machine
  ln -sfn "$STORE_ENTRY/root" build/x86-machine/root
  ln -sfn "$STORE_ENTRY/root.img" build/x86-machine/root.img
}

use_x86_kernel() {
  local image version
  # The kernel package that linux-image-amd64 stands for, at the version apt would fetch.
  image=$(apt-cache depends linux-image-amd64 | awk '/Depends: linux-image-/ {print $2; exit}')
  [ -n "$image" ] || { echo "x86-root: apt knows no linux-image-amd64 (apt-get update?)" >&2; exit 1; }
  version=$(apt-cache show --no-all-versions "$image" | awk '/^Version:/ {print $2; exit}')
  store_entry x86-kernel "$image-$version" scripts/lib/make-x86-kernel.sh "$image"
  mkdir -p build/x86-machine
  ln -sfn "$STORE_ENTRY/kernel" build/x86-machine/kernel
  scripts/lib/make-x86-initrd.sh
}
