#!/usr/bin/env bash
# Runs a command in the x86 root, with this project at its own path, where 32-bit Windows programs
# run through Wine's 32-bit loader:
#   scripts/x86-run.sh COMMAND [ARGS...]      e.g. scripts/x86-run.sh scripts/x86-suite.sh
# Where this machine's kernel runs 32-bit code, the root is entered with chroot. Elsewhere it is
# entered in an emulated machine: QEMU booting Debian's own kernel (whose ia32 emulation is on),
# which sees this machine's files over 9p; KIVO_X86_EMULATED=1 takes that way everywhere. Exits
# with the command's status. An emulated machine still running after KIVO_X86_MINUTES minutes (75
# unless set) is ended, and that is a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/x86-root.sh
machine=$PWD/build/x86-machine

if [ -n "${KIVO_X86_EMULATED:-}" ]; then
  echo "x86-run: KIVO_X86_EMULATED is set: entering the x86 root in an emulated machine" >&2
elif chroot "$machine/root" /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
  echo "x86-run: this kernel runs 32-bit code: entering the x86 root with chroot" >&2
  exec unshare --mount --propagation private sh scripts/x86-enter.sh "$machine/root" "$PWD" "$PWD" 1 \
    "$@"
else
  echo "x86-run: this kernel runs no 32-bit code: entering the x86 root in an emulated machine" >&2
fi

# One emulated machine at a time: they share the x86 tree's prefix.
exec 9>"$machine/job.lock"
flock 9
job=$machine/job
rm -rf "$job"
mkdir -p "$job"
{
  echo '# Written by scripts/x86-run.sh; run by the emulated machine with the host root as $1.'
  echo 'mkdir -p /x86root && mount -t ext4 /dev/vda /x86root'
  # The terminal's kind, for a shell by hand; none for output to a file.
  if [ -t 0 ]; then printf 'export TERM=%q\n' "${TERM:-dumb}"; else echo 'export TERM=dumb'; fi
  printf 'exec sh "$1"%q/scripts/x86-enter.sh /x86root "$1"%q %q 10' "$PWD" "$PWD" "$PWD"
  printf ' %q' "$@"
  echo
} >"$job/job"

# The x86 tree's prefix in the emulated machine, on a disk of its own (scripts/x86-enter.sh), made
# empty once and kept.
disk=build/x86/wineprefix.img
if [ ! -e "$disk" ]; then
  truncate -s 8G "$disk.new"
  mkfs.ext4 -q -F "$disk.new"
  mv "$disk.new" "$disk"
fi

minutes=${KIVO_X86_MINUTES:-75}
kernel=$(ls "$machine"/kernel/boot/vmlinuz-*)
qemu=(qemu-system-x86_64 -nodefaults -display none -serial stdio -monitor none -no-reboot
      # Software emulation: where /dev/kvm opens, a guest under it was seen never to print a
      # line. A Nehalem has no AVX, which QEMU 7.2 emulates slowly and glibc would pick, nor
      # SMAP, whose emulation faults on the return of Wine's system-call dispatcher.
      -accel tcg,thread=multi -cpu Nehalem -smp 2 -m 6144
      -kernel "$kernel" -initrd "$machine/initrd.gz"
      # The root's disk, its changes dropped at the end; the prefix's disk, kept.
      -drive "file=$machine/root.img,format=raw,if=virtio,snapshot=on"
      -drive "file=$disk,format=raw,if=virtio"
      # Nothing in this machine needs defending from side channels, and the defences slow every
      # system call.
      -append "console=ttyS0 quiet panic=-1 mitigations=off kivo.job=$job"
      # Without multidevs=remap, files of this machine's different file systems collide.
      -virtfs local,path=/,mount_tag=host,security_model=passthrough,multidevs=remap)
if [ -t 0 ]; then
  timeout --foreground --kill-after=10s "${minutes}m" "${qemu[@]}" || true
else
  # The serial console ends its lines with CR LF.
  timeout --kill-after=10s "${minutes}m" "${qemu[@]}" </dev/null | sed -u "s/\r\$//" || true
fi
if [ ! -s "$job/status" ]; then
  echo "x86-run: the emulated machine ended without the command's status (ended after" \
       "$minutes minutes, or it crashed): failed" >&2
  exit 1
fi
exit "$(cat "$job/status")"
