#!/usr/bin/env bash
# Builds the shipped programs a second time, in a build tree of their own, and checks that each
# program and its debug file come out byte-identical: nothing of the build's time or place may
# end up in either.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/debuglink.sh
programs=(KivoWebLauncherManager KivoWebLauncherCheck)
# Configured without the tests: the programs must not depend on them either.
cmake --preset x86 -B build/x86-again -DBUILD_TESTING=OFF >/dev/null
cmake --build build/x86-again --target "${programs[@]}" >/dev/null
for name in "${programs[@]}"; do
  program=bin/$name.exe
  debug_file=bin/$(debuglink_name "build/x86/$program")
  cmp "build/x86/$program" "build/x86-again/$program"
  cmp "build/x86/$debug_file" "build/x86-again/$debug_file"
  echo "check-reproducible: two builds of $name are byte-identical" \
       "($(stat -c %s "build/x86/$program") bytes, and $debug_file)"
done
