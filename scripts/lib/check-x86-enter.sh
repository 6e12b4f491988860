#!/usr/bin/env bash
# Checks that the x86 root sees the project at its own path wherever the project lies: here in a
# folder under /tmp whose name has a space, which the root's own /tmp, mounted in the wrong order,
# would hide. The command run in the root is 64-bit, so this holds on any kernel, and takes a
# moment.
set -euo pipefail
cd "$(dirname "$0")/../.."
place=$(mktemp -d /tmp/kivo-x86-enter.XXXXXX)
trap 'rmdir "$place/with space" "$place"' EXIT
mkdir "$place/with space"
if unshare --mount --propagation private sh -c '
     mount -o bind "$1" "$2" && exec sh scripts/lib/x86-enter.sh build/x86-machine/root "$2" "$2" chroot \
       test -e scripts/x86-suite.sh' sh "$PWD" "$place/with space"; then
  echo "check-x86-enter: the x86 root sees a project under /tmp in a folder with a space"
else
  echo "check-x86-enter: the x86 root does not see a project under /tmp in a folder with a space" >&2
  exit 1
fi
