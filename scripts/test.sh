#!/usr/bin/env bash
# The test command: installs what is missing, builds the shipped 32-bit program with its tests and
# the 64-bit twin with its tests, checks the shipped file, runs the x64 suite under this machine's
# wine64, then the x86 suite in the x86 root (scripts/x86-run.sh), where Wine's 32-bit loader runs
# the shipped file, and beside it the signing check, the store's check, the run command and the
# lint. Exits non-zero on any failure; a second run rebuilds only what changed, and reuses a
# suite's pass when nothing it runs has changed (docs/testing.md).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/xserver.sh
. scripts/lib/configure.sh
. scripts/lib/x86-kernel.sh
. scripts/lib/x86-root.sh

scripts/deps.sh
mkdir -p build/verdicts
# The x86 root, and where the emulated machine is used its kernel, are minutes of downloading the
# first time: what the store lacks of them is made while the x86 tree builds.
(
  use_x86_root
  if [ "$(x86_way)" = emulated ]; then
    use_x86_kernel
  fi
) >build/x86-root.log 2>&1 &
root_maker=$!

configure x86 -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build --preset x86
scripts/lib/check-binary.sh x86 build/x86/bin/KivoWebLauncherManager.exe
scripts/lib/check-binary.sh x86 build/x86/bin/KivoWebLauncherCheck.exe console
scripts/lib/check-reproducible.sh
if ! wait "$root_maker"; then
  cat build/x86-root.log >&2
  exit 1
fi
# What it made of the store's entries.
cat build/x86-root.log
# Taken for the rest of this run, which enters the root from here on.
use_x86_root
scripts/lib/check-x86-enter.sh

# A run whose environment picks or repeats GoogleTest's cases tells nothing of the others: it keeps
# no verdict, and is answered by none.
picking=$(compgen -e |
  grep -xE 'GTEST_(FILTER|ALSO_RUN_DISABLED_TESTS|REPEAT|TOTAL_SHARDS|SHARD_INDEX)' | xargs) || true

# suite NAME KEY COMMAND...: runs a suite, unless it passed before with exactly what KEY is a hash
# of: its programs and the shipped file, what CTest starts them with, the files the suites read
# (what git tracks there: a new one is in without a word, a page of docs/ is not), the variables
# that reach them, the machine they ran in, and how many workers ran its cases side by side.
suite() {
  local name=$1 key=$2 start
  shift 2
  if [ -n "$picking" ]; then
    echo "$name suite: the environment picks its cases ($picking): no verdict is taken or kept"
  elif [ -e "build/verdicts/$name-$key" ]; then
    echo "$name suite: passed before with exactly these programs, files, variables, this" \
         "machine and $(nproc) workers (verdict $key): not run again"
    return 0
  fi
  start=$SECONDS
  if "$@"; then
    [ -n "$picking" ] || touch "build/verdicts/$name-$key"
    echo "$name suite: passed in $((SECONDS - start)) s"
  else
    echo "$name suite: FAILED after $((SECONDS - start)) s"
    return 1
  fi
}
suite_key() {
  local tree=$1
  shift
  { find "build/$tree/bin" build/x86/bin/KivoWebLauncherManager.exe -type f -print0 | sort -z |
      xargs -0 sha256sum
    find "build/$tree" -name CTestTestfile.cmake -print0 |
      sort -z | xargs -0 cat
    git ls-files -z -- tests scripts cmake docs/KivoWebLauncherCheck.schema.json \
      CMakePresets.json '*CMakeLists.txt' | xargs -0 sha256sum 2>/dev/null
    env | grep -E '^(KIVO|GTEST)_' | LC_ALL=C sort
    nproc
    "$@"; } | sha256sum | cut -c1-64
}
x86_machine() {
  readlink build/x86-machine/root
  chroot build/x86-machine/root dpkg-query -W
  if [ "$(x86_way)" = emulated ]; then
    readlink build/x86-machine/kernel
  fi
  x86_way
}
x64_machine() {
  dpkg-query -W wine64 libwine xvfb fonts-nanum fonts-wine
}

configure x64 -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build --preset x64
scripts/lib/check-binary.sh x64 build/x64/bin/KivoWebLauncherManager.exe
scripts/lib/check-binary.sh x64 build/x64/bin/KivoWebLauncherCheck.exe console

failed=()
# The x64 suite first, alone: beside it, the emulated machine's cases took half again as long
# (2,454 s added up, against about 1,500 s with the machine to themselves), and the x86 suite lost
# more time than the x64 suite takes.
suite x64 "$(suite_key x64 x64_machine)" scripts/x64-suite.sh || failed+=("the x64 suite")

# In an emulated machine the x86 suite takes many minutes: it runs while the rest goes on, and its
# output is shown when it ends. It starts once every build has succeeded, so that no build failure
# leaves it running.
suite x86 "$(suite_key x86 x86_machine)" scripts/x86-run.sh scripts/x86-suite.sh \
  >build/x86-suite.log 2>&1 </dev/null &
x86_runner=$!
echo "test: the x86 suite runs in the background, its output in build/x86-suite.log"

scripts/lib/check-signing.sh || failed+=("the signing check")
scripts/lib/check-store.sh || failed+=("the store's check")
scripts/lib/check-pages.py || failed+=("the technicians' pages")
# A look at the running dialog, saved as build/x64/screenshot.png.
scripts/run.sh --print || failed+=("the run command")
# After a failure too, so that the units it finds clean are not checked again next time.
scripts/lint.sh || failed+=("the lint")

wait "$x86_runner" || failed+=("the x86 suite")
cat build/x86-suite.log
store_size
if [ ${#failed[@]} -gt 0 ]; then
  echo "test: failed: ${failed[*]}" >&2
  exit 1
fi
