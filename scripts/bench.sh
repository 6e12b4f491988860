#!/usr/bin/env bash
# The benchmark command: installs what is missing, builds the shipped 32-bit programs and prints
# their sizes and imports, then builds the 64-bit benchmarks and runs them under wine64 with an X
# server of its own: the twin's start-up and memory against its floors, and each probe's own cost.
# Where this machine's kernel runs 32-bit code, the i686 start-up benchmark times the shipped
# file itself against its floors, in the x86 root entered with chroot. It prints figures and
# judges the goals the project holds itself to (the shipped files' sizes and imports, start-up
# against the platform floor, memory), each as it comes and all together at the end; a missed goal
# is reported, not an error. The last lines, one per build, give the figures that compare runs.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/xserver.sh
. scripts/lib/configure.sh
. scripts/lib/x86-kernel.sh
. scripts/lib/x86-root.sh
. scripts/lib/x64-layers.sh

scripts/deps.sh
# The x64 benchmarks run in worker 0 of the x64 tree.
x64_layers 1 scripts/bench.sh "$@"
mkdir -p build
# The x86 root, whose 32-bit loader tells whether the kernel runs 32-bit code, is minutes of
# downloading the first time: what the store lacks of it is made while the x86 tree builds.
use_x86_root >build/x86-root.log 2>&1 &
root_maker=$!

configure x86
cmake --build --preset x86 >/dev/null
# The goals the project holds itself to, judged as the figures come and repeated at the end.
goals=()
goal() {
  echo "Goal: $1"
  goals+=("$1")
}
# The one size limit, the release's: scripts/release.sh refuses a larger program.
limit_kib=96
limit=$((limit_kib * 1024))
# Each shipped program with its subsystem.
for shipped in KivoWebLauncherManager:gui KivoWebLauncherCheck:console; do
  name=${shipped%:*}
  program=build/x86/bin/$name.exe
  size=$(stat -c %s "$program")
  echo "Shipped program $program: $size bytes ($((size / 1024)) KiB)"
  verdict=met
  [ "$size" -le "$limit" ] || verdict="missed by $((size - limit)) bytes"
  goal "$name at most $limit_kib KiB, the release's limit: $verdict"
  echo "  imports:"
  x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: /    /p'
  # Among its checks: that every import is a DLL of Windows itself.
  verdict=met
  scripts/lib/check-binary.sh x86 "$program" "${shipped#*:}" || verdict=missed
  goal "$name imports Windows' own DLLs only and passes its header checks: $verdict"
  echo
done

configure x64
cmake --build --preset x64 --target startup_bench probe_bench console_bench >/dev/null

prefix=$PWD/build/x64/wineprefix
wine() { cmake/wine-run "$prefix" "$@"; }
# Wine's services keep the display they saw at their start: end any left from an earlier run
# before this run's X server comes up, and end them again before it goes.
own_xserver "$prefix" "$PWD/build/x86/wineprefix"

# A start-up benchmark's last line is the one that compares runs: shown with the others at the end,
# as are its goals, named by its build.
results=()
startup_bench() {
  local build=$1 output line
  shift
  output=$("$@")
  grep -v '^kivo-bench ' <<<"$output"
  results+=("$(grep '^kivo-bench ' <<<"$output")")
  while IFS= read -r line; do
    goals+=("$build: ${line#Goal: }")
  done < <(grep '^Goal: ' <<<"$output")
}

echo "x64 build under wine64:"
startup_bench x64 wine build/x64/bin/startup_bench.exe
echo
wine build/x64/bin/probe_bench.exe
echo
# The console program's whole run against its floor, whose last line compares runs as the start-up
# benchmark's does; in the x86 root, it runs after the start-up benchmark.
startup_bench x64 wine build/x64/bin/console_bench.exe
echo

if ! wait "$root_maker"; then
  cat build/x86-root.log >&2
  exit 1
fi
use_x86_root
if kernel_runs_32bit_code; then
  echo "x86 build, the shipped program itself, in the x86 root by chroot:"
  # By chroot only, whatever the caller's KIVO_X86_EMULATED says: emulated figures would say
  # nothing of Windows.
  startup_bench x86 env KIVO_X86_EMULATED= scripts/x86-run.sh scripts/lib/bench-in-x86-root.sh
else
  # Here the x86 root runs only in an emulated machine, many times slower than this one.
  echo "Shipped 32-bit program: start-up and memory not measured: this machine's kernel runs no" \
       "32-bit code, and figures from an emulated machine would say nothing of Windows"
  results+=("kivo-bench x86 not_measured=kernel_runs_no_32bit_code")
  goals+=("x86: start-up and memory not measured on this machine")
fi
echo
echo "Goals:"
printf '  %s\n' "${goals[@]}"
echo
printf '%s\n' "${results[@]}"
