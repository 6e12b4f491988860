# Sourced by the README's commands: configure PRESET [-DNAME=VALUE...] configures a build tree
# from its preset when it is not configured yet, when the presets changed since, or when a given
# cache value differs. Otherwise it does nothing: CMake reconfigures by itself, as part of a build,
# when a CMakeLists.txt changes, and a needless configure costs seconds.
configure() {
  local preset=$1
  shift
  local cache=build/$preset/CMakeCache.txt
  local needed=
  [ -f "$cache" ] && [ ! CMakePresets.json -nt "$cache" ] || needed=1
  for option in "$@"; do
    local name=${option#-D}
    grep -qxF -e "${name%%=*}:BOOL=${name#*=}" -e "${name%%=*}:UNINITIALIZED=${name#*=}" \
      "$cache" 2>/dev/null || needed=1
  done
  [ -z "$needed" ] || cmake --preset "$preset" "$@" >/dev/null
}
