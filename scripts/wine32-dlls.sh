#!/usr/bin/env bash
# Fetches Wine's own 32-bit Windows DLLs, which wine64 needs to run 32-bit programs in its wow64
# mode, into build/wine32: Debian's libwine:i386 of exactly the installed wine64's version,
# downloaded and unpacked, never installed. apt is pointed at a sources list and lists folder of
# this folder's own, so the machine's apt configuration stays as it was. A second run finds the
# DLLs and does nothing. Prints the folder to give Wine as WINEDLLPATH.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD/build/wine32
dlls=$root/x/usr/lib/i386-linux-gnu/wine

mkdir -p build
# Tests that start together wait for one fetch.
exec 9>build/wine32.lock
flock 9
if [ ! -e "$root/.ready" ]; then
  rm -rf "$root"
  mkdir -p "$root/lists/partial" "$root/cache/archives/partial"
  # The archive the machine's own sources name (deb822 form on Debian 12).
  uri=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  if [ -z "$uri" ]; then
    echo "wine32-dlls: no Debian archive named in /etc/apt/sources.list.d/debian.sources" >&2
    exit 1
  fi
  echo "deb [arch=i386 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri bookworm main" \
    >"$root/sources.list"
  apt_options=(-o APT::Architecture=i386 -o APT::Architectures::=i386
               -o Dir::Etc::SourceList="$root/sources.list" -o Dir::Etc::SourceParts=/dev/null
               -o Dir::State::Lists="$root/lists" -o Dir::Cache="$root/cache"
               -o Dir::State::status=/dev/null)
  version=$(dpkg-query -W -f='${Version}' wine64)
  if ! apt-get "${apt_options[@]}" update >"$root/apt.log" 2>&1 ||
     ! (cd "$root" && apt-get "${apt_options[@]}" download "libwine:i386=$version") \
       >>"$root/apt.log" 2>&1; then
    echo "wine32-dlls: could not download libwine:i386 $version (see $root/apt.log)" >&2
    exit 1
  fi
  dpkg-deb -x "$root"/libwine_*_i386.deb "$root/x"
  # In wow64 mode Wine looks for the Unix half of a DLL (winex11.so and the rest) beside the
  # folder its 32-bit PE file came from.
  ln -sfn /usr/lib/x86_64-linux-gnu/wine/x86_64-unix "$dlls/x86_64-unix"
  [ -d "$dlls/i386-windows" ] || { echo "wine32-dlls: the package holds no i386-windows" >&2; exit 1; }
  rm -rf "$root/lists" "$root/cache" "$root"/libwine_*_i386.deb
  touch "$root/.ready"
fi
echo "$dlls"
