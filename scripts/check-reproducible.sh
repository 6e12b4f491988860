#!/usr/bin/env bash
# Builds the shipped program a second time, in a build tree of its own, and checks that the two
# files are byte-identical: nothing of the build's time or place may end up in the program.
set -euo pipefail
cd "$(dirname "$0")/.."
# Configured without the tests: the program must not depend on them either.
cmake --preset x86 -B build/x86-again -DBUILD_TESTING=OFF >/dev/null
cmake --build build/x86-again --target KivoWebLauncherManager >/dev/null
cmp build/x86/bin/KivoWebLauncherManager.exe build/x86-again/bin/KivoWebLauncherManager.exe
echo "check-reproducible: two builds are byte-identical ($(stat -c %s build/x86/bin/KivoWebLauncherManager.exe) bytes)"
