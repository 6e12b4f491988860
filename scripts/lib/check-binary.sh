#!/usr/bin/env bash
# Checks a built program from its PE headers: check-binary.sh x86|x64 PROGRAM [gui|console]
# Both builds: a program of the given subsystem (GUI unless console is given) that imports Windows'
# own DLLs only, with address-space randomisation (relocations kept), no-execute data, no section
# both writable and executable, and no shared section. The shipped x86 build is a 32-bit image that
# declares no SEH handlers; the x64 build uses high-entropy addresses and is large-address-aware.
set -euo pipefail
usage() { echo "usage: check-binary.sh x86|x64 PROGRAM [gui|console]" >&2; exit 2; }
[ $# -eq 2 ] || [ $# -eq 3 ] || usage
architecture=$1
program=$2
subsystem=${3:-gui}
headers=$(x86_64-w64-mingw32-objdump -p "$program")
sections=$(x86_64-w64-mingw32-objdump -h "$program")
failures=0
fail() { echo "check-binary: $program: $*" >&2; failures=$((failures + 1)); }
has() { grep -qE "$1" <<<"$headers" || fail "$2"; }

case $architecture in
  x86)
    has 'file format pei-i386' "not a 32-bit PE image"
    has '^\s+NO_SEH$' "NO_SEH is not set"
    ;;
  x64)
    has 'file format pei-x86-64' "not a 64-bit PE image"
    has '^\s+HIGH_ENTROPY_VA$' "HIGH_ENTROPY_VA is not set"
    has '^\s+large address aware$' "not large-address-aware"
    ;;
  *) usage ;;
esac
case $subsystem in
  gui) has '^Subsystem\s+00000002' "not a GUI-subsystem program" ;;
  console) has '^Subsystem\s+00000003' "not a console-subsystem program" ;;
  *) usage ;;
esac
has '^\s+DYNAMIC_BASE$' "DYNAMIC_BASE is not set"
has '^\s+NX_COMPAT$' "NX_COMPAT is not set"
grep -qE '^\s+relocations stripped$' <<<"$headers" && fail "relocations are stripped"
has '^Entry 5 [0-9a-f]+ 0*[1-9a-f][0-9a-f]* Base Relocation Directory' "no base-relocation directory"

# objdump -h prints each section's flags on the line after its name: CODE without READONLY is
# writable code.
while read -r name; do
  fail "section $name is both writable and executable"
done < <(awk '/^ *[0-9]+ /{name=$2; next} name && /CODE/ && !/READONLY/{print name} {name=""}' <<<"$sections")
grep -q 'SHARED' <<<"$sections" && fail "has a shared section"

system_dlls='^(kernel32|user32|gdi32|comctl32|advapi32|shell32|ole32|oleaut32|msvcrt)\.dll$'
while read -r dll; do
  grep -qiE "$system_dlls" <<<"$dll" || fail "imports $dll, which is not a Windows system DLL"
done < <(sed -n 's/^\s*DLL Name: //p' <<<"$headers")

[ "$failures" -eq 0 ] && echo "check-binary: $program: ok"
exit "$failures"
