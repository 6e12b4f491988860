#!/usr/bin/env bash
# The lint command: clang-format and clang-tidy over the project's own C++ (the 64-bit build's
# compile commands, so it configures that build first). Exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"

cmake --preset x64 >/dev/null
# clang reads MinGW's headers itself; it needs the cross compiler's C++ library headers named.
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
# One unit per run, two at a time; clang-tidy's count of suppressed warnings in the platform's
# headers is left out of the output.
git ls-files '*.cpp' | xargs -P 2 -n 1 clang-tidy --quiet -p build/x64 \
  --extra-arg=--target=x86_64-w64-mingw32 \
  --extra-arg=-isystem"$gcc_dir/include/c++" \
  --extra-arg=-isystem"$gcc_dir/include/c++/x86_64-w64-mingw32" \
  2> >(grep -v -E '^[0-9]+ warnings? generated\.$' >&2)
echo "lint: clean"
