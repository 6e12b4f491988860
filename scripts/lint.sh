#!/usr/bin/env bash
# The lint command: clang-format and clang-tidy over the project's own C++ (the 64-bit build's
# compile commands, so it configures that build first).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"

cmake --preset x64 -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
# clang reads MinGW's headers itself; it needs the cross compiler's C++ library headers named.
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
mapfile -t units < <(git ls-files '*.cpp')
clang-tidy --quiet -p build/x64 \
  --extra-arg=--target=x86_64-w64-mingw32 \
  --extra-arg=-isystem"$gcc_dir/include/c++" \
  --extra-arg=-isystem"$gcc_dir/include/c++/x86_64-w64-mingw32" \
  "${units[@]}"
echo "lint: clean"
