#!/usr/bin/env bash
# Enters the x86 root and runs a command there, with this project at its own path and the x86
# tree's workers, one for each core given to the run:
#   x86-boot.sh chroot|emulated making|made COMMAND [ARGS...]
# "making" gives worker 0 alone, which the store then keeps: by chroot the folder
# build/x86/workers/0, in the emulated machine a disk of its own, build/x86/workers/0.img. "made"
# gives every worker a layer of its own over the made worker that build/x86/workers/made (by
# chroot) or made.img (the disk) links to, which no worker writes: what a worker changes is kept
# in memory and ends with the run (scripts/lib/worker-layers.sh). The emulated machine is QEMU
# booting Debian's own kernel (whose ia32 emulation is on) with a virtual processor for each core;
# its made worker is a disk, since over 9p Wine's thousands of small files take minutes to write. It
# sees the project's folder over 9p and may write only to its build folder. Exits with the
# command's status. An emulated machine still running after KIVO_X86_MINUTES minutes (75 unless
# set) is ended, and that is a failure; one that has not begun the command after 60 s is booted
# again, three boots in all.
set -euo pipefail
cd "$(dirname "$0")/../.."
way=$1 workers=$2 count=$(nproc)
shift 2
machine=$PWD/build/x86-machine
if [ "$way" = chroot ]; then
  enter=(sh scripts/lib/x86-enter.sh "$machine/root" "$PWD" "$PWD" chroot "$@")
  [ "$workers" = making ] ||
    enter=(sh scripts/lib/worker-layers.sh "$(readlink -f build/x86/workers/made)" build/x86/workers
           "$count" "${enter[@]}")
  exec unshare --mount --propagation private "${enter[@]}"
fi

# The job and its status go through the project's build folder, the one folder the machine
# writes to on this side (scripts/lib/x86-init).
job=$machine/job
rm -rf "$job"
mkdir -p "$job"
{
  echo '# Written by scripts/lib/x86-boot.sh; run by the emulated machine with the project as $1.'
  echo 'mkdir -p /x86root && mount -t ext4 /dev/vda /x86root'
  echo 'tree="$1"/build/x86/workers'
  layers=
  if [ "$workers" = making ]; then
    echo 'mkdir -p "$tree/0" && mount -t ext4 /dev/vdb "$tree/0"'
  else
    echo 'mkdir -p /made && mount -t ext4 -o ro /dev/vdb /made'
    layers="sh \"\$1\"/scripts/lib/worker-layers.sh /made \"\$tree\" $count "
  fi
  # The terminal's kind, for a shell by hand; none for output to a file.
  if [ -t 0 ]; then printf 'export TERM=%q\n' "${TERM:-dumb}"; else echo 'export TERM=dumb'; fi
  printf 'exec %ssh "$1"/scripts/lib/x86-enter.sh /x86root "$1" %q emulated' "$layers" "$PWD"
  printf ' %q' "$@"
  echo
} >"$job/job"

disk=(-drive "file=build/x86/workers/0.img,format=raw,if=virtio")
[ "$workers" = making ] || disk=(-drive "file=build/x86/workers/made.img,format=raw,if=virtio,readonly=on")
# Memory to match the workers, leaving this machine what the rest of the test command needs.
memory=$((2048 * count))
[ "$memory" -ge 6144 ] || memory=6144
spare=$(($(awk '/^MemTotal:/ {print int($2 / 1024)}' /proc/meminfo) - 6144))
[ "$memory" -le "$spare" ] || memory=$spare

# QEMU's option lists take a comma in a value as two.
share() { printf 'local,path=%s,mount_tag=%s,security_model=passthrough,multidevs=remap%s' \
            "${1//,/,,}" "$2" "$3"; }
minutes=${KIVO_X86_MINUTES:-75}
kernel=$(ls "$machine"/kernel/boot/vmlinuz-*)
qemu=(qemu-system-x86_64 -nodefaults -display none -serial stdio -monitor none -no-reboot
      # Software emulation: where /dev/kvm opens, a guest under it was seen never to print a
      # line. A Nehalem has no AVX, which QEMU 7.2 emulates slowly and glibc would pick, nor
      # SMAP, whose emulation faults on the return of Wine's system-call dispatcher.
      -accel tcg,thread=multi -cpu Nehalem -smp "$count" -m "$memory"
      -kernel "$kernel" -initrd "$machine/initrd.gz"
      # The root's disk, its changes dropped at the end; the workers' disk. Named from the
      # project's folder: a comma in its path would end the option.
      -drive "file=build/x86-machine/root.img,format=raw,if=virtio,snapshot=on"
      "${disk[@]}"
      # Nothing in this machine needs defending from side channels, and the defences slow every
      # system call.
      -append "console=ttyS0 quiet panic=-1 mitigations=off"
      # Of this machine's files it sees the project alone, and writes only to its build folder.
      # Without multidevs=remap, files of the folder's different file systems would collide.
      -virtfs "$(share "$PWD" project ,readonly=on)"
      -virtfs "$(share "$PWD/build" build "")")
qemu+=(-pidfile "$job/qemu.pid")
# A machine that has not begun the job after this long is taken for stuck in its boot, and booted
# once more, three boots in all. About one boot in fifteen, the machine idle or not, stalls in its
# second second and never goes on: a processor patching the kernel's text waits for the others,
# which wait for it in stop_machine (once the kernel said so, mostly it says nothing). A boot that
# goes on begins the job after 6 s, 12 s on two cores that two busy loops shared with it.
boot_seconds=60
for attempt in 1 2 3; do
  rm -f "$job/started" "$job/qemu.pid"
  (
    for ((waited = 0; waited < boot_seconds; waited += 5)); do
      [ ! -e "$job/started" ] || exit 0
      sleep 5
    done
    echo "x86-run: the emulated machine has not begun the command after $boot_seconds s:" \
         "ending it" >&2
    kill "$(cat "$job/qemu.pid")" 2>/dev/null
  ) &
  watchdog=$!
  if [ -t 0 ]; then
    timeout --foreground --kill-after=10s "${minutes}m" "${qemu[@]}" || true
  else
    # The serial console ends its lines with CR LF.
    timeout --kill-after=10s "${minutes}m" "${qemu[@]}" </dev/null | sed -u "s/\r\$//" || true
  fi
  kill "$watchdog" 2>/dev/null || true
  wait "$watchdog" 2>/dev/null || true
  [ ! -e "$job/started" ] || break
done
if [ ! -s "$job/status" ]; then
  echo "x86-run: the emulated machine ended without the command's status (ended after" \
       "$minutes minutes, three times not booted, or it crashed): failed" >&2
  exit 1
fi
exit "$(cat "$job/status")"
