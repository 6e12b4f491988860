#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the run command need, when any is missing.
set -euo pipefail

packages=(
  cmake ninja-build python3 python3-jsonschema locales
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  mingw-w64-i686-dev mingw-w64-x86-64-dev
  binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  googletest nlohmann-json3-dev
  wine64 xvfb fonts-nanum fonts-wine imagemagick
  osslsigncode openssl
  clang-format clang-tidy
  qemu-system-x86 busybox-static cpio debootstrap e2fsprogs
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update
# Only the 64-bit Wine: these machines run no 32-bit code, and with wine32 present the wine
# launcher would pick the 32-bit loader.
apt-get install -y --no-install-recommends "${missing[@]}"
