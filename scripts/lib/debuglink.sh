# shellcheck shell=bash
# Sourced by the scripts that handle the shipped program's debug file.
# debuglink_name PROGRAM prints the name of the debug file that PROGRAM records in its
# .gnu_debuglink section (the name up to its terminating null; a checksum follows it).

debuglink_name() {
  local section
  section=$(mktemp)
  if ! i686-w64-mingw32-objcopy --dump-section .gnu_debuglink="$section" "$1" "$section.out" 2>/dev/null; then
    rm -f "$section" "$section.out"
    echo "$1 records no debug file (no .gnu_debuglink section)" >&2
    return 1
  fi
  tr '\0' '\n' <"$section" | head -n 1
  rm -f "$section" "$section.out"
}
