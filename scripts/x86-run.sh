#!/usr/bin/env bash
# Runs a command in the x86 root, with this project at its own path, where 32-bit Windows programs
# run through Wine's 32-bit loader:
#   scripts/x86-run.sh COMMAND [ARGS...]      e.g. scripts/x86-run.sh scripts/x86-suite.sh
# Where this machine's kernel runs 32-bit code, the root is entered with chroot. Elsewhere it is
# entered in an emulated machine: QEMU booting Debian's own kernel (whose ia32 emulation is on),
# which sees the project's folder over 9p and may write only to its build folder;
# KIVO_X86_EMULATED=1 takes that way everywhere (scripts/lib/x86-boot.sh). The x86 tree has a
# worker for each core given to the run (scripts/lib/workers.sh), each with the two prefixes, of
# 64-bit and of 32-bit Windows, of one made worker that the machine's store keeps, as a layer of
# its own over them (scripts/lib/worker-layers.sh). Exits with the command's status.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/x86-kernel.sh
. scripts/lib/x86-root.sh
. scripts/lib/made-worker.sh
use_x86_root

way=$(x86_way)
case $way@${KIVO_X86_EMULATED:-} in
  chroot@) echo "x86-run: this kernel runs 32-bit code: entering the x86 root with chroot" >&2 ;;
  emulated@) echo "x86-run: this kernel runs no 32-bit code: entering the x86 root in an emulated machine" >&2 ;;
  *) echo "x86-run: KIVO_X86_EMULATED is set: entering the x86 root in an emulated machine" >&2 ;;
esac

# A made worker holds what the root's Wine made with the project's scripts, and in the emulated
# machine it is a disk of the guest's kernel, which every worker there takes as a layer of its own.
made_from=("$(readlink build/x86-machine/root)" "$(worker_makers)")
form=dir
if [ "$way" = emulated ]; then
  use_x86_kernel
  form=img
  made_from+=("$(readlink build/x86-machine/kernel)")
fi
# One run at a time in this clone's x86 tree: they share its workers, its job's folder and CTest's.
exec 9>build/x86-machine/job.lock
flock 9
made_worker build/x86 "$form" "x86-worker-$way" "$(store_key "${made_from[@]}")" \
  scripts/lib/x86-boot.sh "$way" making scripts/lib/make-prefixes.sh build/x86 wineprefix wineprefix-win32
if [ "$way" = emulated ]; then
  ln -sfn "$STORE_ENTRY/worker.img" build/x86/workers/made.img
else
  ln -sfn "$STORE_ENTRY/worker" build/x86/workers/made
fi
# The clone's lock stays with this shell, not with the command: by chroot, Wine servers that the
# command starts outlive it by half a minute and would hold it meanwhile. The store's entries stay
# taken for as long as they do.
scripts/lib/x86-boot.sh "$way" made "$@" 9>&-
