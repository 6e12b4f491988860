#!/usr/bin/env bash
# Runs a command in the x86 root, with this project at its own path, where 32-bit Windows programs
# run through Wine's 32-bit loader:
#   scripts/x86-run.sh COMMAND [ARGS...]      e.g. scripts/x86-run.sh scripts/x86-suite.sh
# Where this machine's kernel runs 32-bit code, the root is entered with chroot. Elsewhere it is
# entered in an emulated machine: QEMU booting Debian's own kernel (whose ia32 emulation is on),
# which sees the project's folder over 9p and may write only to its build folder;
# KIVO_X86_EMULATED=1 takes that way everywhere. Exits with the command's status. An emulated
# machine still running after KIVO_X86_MINUTES minutes (75 unless set) is ended, and that is a
# failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/lib/x86-root.sh
machine=$PWD/build/x86-machine
. scripts/lib/x86-kernel.sh

if [ -n "${KIVO_X86_EMULATED:-}" ]; then
  echo "x86-run: KIVO_X86_EMULATED is set: entering the x86 root in an emulated machine" >&2
elif kernel_runs_32bit_code; then
  echo "x86-run: this kernel runs 32-bit code: entering the x86 root with chroot" >&2
  exec unshare --mount --propagation private sh scripts/lib/x86-enter.sh "$machine/root" "$PWD" \
    "$PWD" chroot "$@"
else
  echo "x86-run: this kernel runs no 32-bit code: entering the x86 root in an emulated machine" >&2
fi

# One emulated machine at a time: they share the x86 tree's prefixes.
exec 9>"$machine/job.lock"
flock 9
# The job and its status go through the project's build folder, the one folder the machine
# writes to on this side (scripts/lib/x86-init).
job=$machine/job
rm -rf "$job"
mkdir -p "$job"
{
  echo '# Written by scripts/x86-run.sh; run by the emulated machine with the project as $1.'
  echo 'mkdir -p /x86root && mount -t ext4 /dev/vda /x86root'
  # The terminal's kind, for a shell by hand; none for output to a file.
  if [ -t 0 ]; then printf 'export TERM=%q\n' "${TERM:-dumb}"; else echo 'export TERM=dumb'; fi
  printf 'exec sh "$1"/scripts/lib/x86-enter.sh /x86root "$1" %q emulated' "$PWD"
  printf ' %q' "$@"
  echo
} >"$job/job"

# The x86 tree's prefixes in the emulated machine, each on a disk of its own
# (scripts/lib/x86-enter.sh), made empty once and kept.
disks=()
for prefix in wineprefix wineprefix-win32; do
  disk=build/x86/$prefix.img
  if [ ! -e "$disk" ]; then
    truncate -s 8G "$disk.new"
    mkfs.ext4 -q -F "$disk.new"
    mv "$disk.new" "$disk"
  fi
  disks+=(-drive "file=$disk,format=raw,if=virtio")
done

# QEMU's option lists take a comma in a value as two.
share() { printf 'local,path=%s,mount_tag=%s,security_model=passthrough,multidevs=remap%s' \
            "${1//,/,,}" "$2" "$3"; }
minutes=${KIVO_X86_MINUTES:-75}
kernel=$(ls "$machine"/kernel/boot/vmlinuz-*)
qemu=(qemu-system-x86_64 -nodefaults -display none -serial stdio -monitor none -no-reboot
      # Software emulation: where /dev/kvm opens, a guest under it was seen never to print a
      # line. A Nehalem has no AVX, which QEMU 7.2 emulates slowly and glibc would pick, nor
      # SMAP, whose emulation faults on the return of Wine's system-call dispatcher.
      -accel tcg,thread=multi -cpu Nehalem -smp 2 -m 6144
      -kernel "$kernel" -initrd "$machine/initrd.gz"
      # The root's disk, its changes dropped at the end; the prefixes' disks, kept. Named from
      # the project's folder: a comma in its path would end the option.
      -drive "file=build/x86-machine/root.img,format=raw,if=virtio,snapshot=on"
      "${disks[@]}"
      # Nothing in this machine needs defending from side channels, and the defences slow every
      # system call.
      -append "console=ttyS0 quiet panic=-1 mitigations=off"
      # Of this machine's files it sees the project alone, and writes only to its build folder.
      # Without multidevs=remap, files of the folder's different file systems would collide.
      -virtfs "$(share "$PWD" project ,readonly=on)"
      -virtfs "$(share "$PWD/build" build "")")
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
