#!/usr/bin/env bash
# The lint command: clang-format and clang-tidy over the project's own C++ (the 64-bit build's
# compile commands, so it configures that build first). Exits non-zero on any finding.
# clang-tidy takes minutes over the whole tree, so a unit it found clean is not checked again
# until something it reads changes: the unit itself, any of the project's headers, its compile
# command, the lint configuration or clang-tidy itself. The machine's store (scripts/lib/store.sh)
# keeps a stamp per clean unit in lint/, named by a hash of all of those, with the clone's folder
# left out of the command: a unit found clean in one clone is clean in every other. A stamp's time
# marks its last use, and stamps that no run has used for 14 days are removed; a stamp removed
# beside a run that reads it costs a check of one unit, so no lock guards them.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/configure.sh
. scripts/lib/store.sh
scripts/deps.sh

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"

configure x64
cache=$STORE/lint
mkdir -p "$cache"
shared=$( { cat .clang-tidy .clang-format; clang-tidy --version; git ls-files -z '*.h' | xargs -0 cat; } |
  sha256sum | cut -c1-64)
# Each unit whose stamp is missing, with the stamp it gets once clean.
mapfile -t stale < <(git ls-files '*.cpp' | python3 -c '
import hashlib, json, os, shlex, sys
shared, cache = sys.argv[1], sys.argv[2]
# Argument by argument: a folder with a space in its name is quoted in the command.
here = os.getcwd()
commands = {os.path.realpath(entry["file"]):
                "\0".join(arg.replace(here, "PROJECT") for arg in shlex.split(entry["command"]))
            for entry in json.load(open("build/x64/compile_commands.json"))}
for unit in sys.stdin.read().split():
    key = hashlib.sha256()
    for part in (shared, commands.get(os.path.realpath(unit), ""), open(unit).read()):
        key.update(part.encode() + b"\0")
    stamp = os.path.join(cache, key.hexdigest())
    try:
        os.utime(stamp)
    except FileNotFoundError:
        print(unit)
        print(stamp)
' "$shared" "$cache")
find "$cache" -type f -mmin +$((STORE_DAYS * 24 * 60)) -delete

if [ ${#stale[@]} -gt 0 ]; then
  # clang reads MinGW's headers itself; it needs the cross compiler's C++ library headers named.
  gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
  export gcc_dir
  # One unit per run, two at a time, each unit's output filtered on its own so that the two do
  # not break each other's lines; clang-tidy's count of suppressed warnings in the platform's
  # headers is left out.
  printf '%s\n' "${stale[@]}" | xargs -d '\n' -P 2 -n 2 bash -c '
    set -o pipefail
    clang-tidy --quiet -p build/x64 \
      --extra-arg=--target=x86_64-w64-mingw32 \
      --extra-arg=-isystem"$gcc_dir/include/c++" \
      --extra-arg=-isystem"$gcc_dir/include/c++/x86_64-w64-mingw32" "$1" 2>&1 |
      { grep -v -E "^[0-9]+ warnings? generated\.$" || true; } && touch "$2"' bash
fi
echo "lint: clean ($(( ${#stale[@]} / 2 )) of $(git ls-files '*.cpp' | wc -l) units checked, the rest unchanged since found clean)"
