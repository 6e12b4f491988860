#!/usr/bin/env bash
# Checks a built program from its PE headers: the shipped i686 file must be a 32-bit GUI program
# that imports Windows' own DLLs only.
set -euo pipefail
program=$1
headers=$(x86_64-w64-mingw32-objdump -p "$program")
failures=0
fail() { echo "check-binary: $program: $*" >&2; failures=$((failures + 1)); }

grep -q 'file format pei-i386' <<<"$headers" || fail "not a 32-bit PE image"
grep -qE '^Subsystem\s+00000002' <<<"$headers" || fail "not a GUI-subsystem program"

system_dlls='^(kernel32|user32|gdi32|comctl32|advapi32|shell32|ole32|oleaut32|msvcrt)\.dll$'
while read -r dll; do
  grep -qiE "$system_dlls" <<<"$dll" || fail "imports $dll, which is not a Windows system DLL"
done < <(sed -n 's/^\s*DLL Name: //p' <<<"$headers")

[ "$failures" -eq 0 ] && echo "check-binary: $program: ok"
exit "$failures"
