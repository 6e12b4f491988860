#!/usr/bin/env bash
# The release command: builds the shipped 32-bit programs from a clean tree of its own
# (build/release) and writes dist/:
#   KivoWebLauncherManager-VERSION.zip    the dialog program KivoWebLauncherManager.exe, the console
#                                         program KivoWebLauncherCheck.exe, the technicians' and
#                                         administrators' pages made from the Markdown (pages below)
#                                         and the schema of the console program's JSON
#   PROGRAM-VERSION.debug                 each program's debug information, from the same link
#   SHA256SUMS                            the checksums of the zip, of both programs as the zip holds
#                                         them, and of both debug files
# VERSION is the one in src/app/version.h. With KIVO_SIGN_PKCS12 and KIVO_SIGN_PASSWORD set, the
# programs in the zip are signed with Authenticode (scripts/lib/sign.sh; KIVO_SIGN_TIMESTAMP_URL
# adds a time stamp). Unsigned, every file of dist/ is byte-identical from one release of a commit
# to the next.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/debuglink.sh
fail() { echo "release: $*" >&2; exit 1; }

scripts/deps.sh

# The version as the version block reads it: the header through the compiler's preprocessor.
version=$(printf '#include "app/version.h"\nKIVO_VERSION_TEXT\n' |
  i686-w64-mingw32-gcc-posix -E -P -x c -I src - | sed -n 's/^ *"\(.*\)"$/\1/p')
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] ||
  fail "src/app/version.h gives no version of four numbers (got '$version')"
grep -qE "^## $version( |$)" CHANGELOG.md ||
  fail "CHANGELOG.md has no entry '## $version': write what this release changes first"
# The pages quote the programs' texts and names, agree with each other and with the schema.
scripts/lib/check-pages.py ||
  fail "the pages disagree with the programs or with each other"
if [ -n "${KIVO_SIGN_PKCS12:-}" ]; then
  [ -r "$KIVO_SIGN_PKCS12" ] || fail "cannot read the PKCS#12 file KIVO_SIGN_PKCS12=$KIVO_SIGN_PKCS12"
  [ -n "${KIVO_SIGN_PASSWORD+set}" ] || fail "KIVO_SIGN_PKCS12 is given but KIVO_SIGN_PASSWORD is not"
fi
if [ -n "$(git status --porcelain 2>/dev/null)" ]; then
  echo "release: warning: the tree has uncommitted changes; this release is of no commit" >&2
fi

# Each program with the subsystem its headers must declare (scripts/lib/check-binary.sh).
programs=("KivoWebLauncherManager gui" "KivoWebLauncherCheck console")
# Each page of the zip, English and Korean: its Markdown in docs/ and its text's name in the zip,
# both without the language's .ko.
pages=("readme-for-technicians README" "checks CHECKS" "for-administrators ADMINISTRATORS")
# The schema of the console program's --json, shipped as it is in docs/.
schema=KivoWebLauncherCheck.schema.json

tree=build/release
rm -rf "$tree" dist
# The programs alone: their bytes do not depend on the tests (scripts/lib/check-reproducible.sh).
cmake --preset x86 -B "$tree" -DBUILD_TESTING=OFF >/dev/null
package=$tree/package
mkdir -p "$package" dist
entries=()
debug_files=()
sizes=()
for entry in "${programs[@]}"; do
  read -r name subsystem <<<"$entry"
  cmake --build "$tree" --target "$name" >/dev/null
  program=$tree/bin/$name.exe
  scripts/lib/check-binary.sh x86 "$program" "$subsystem" >/dev/null
  size=$(stat -c %s "$program")
  [ "$size" -le $((96 * 1024)) ] || fail "$program is $size bytes, more than 96 KiB"
  debug_file=$(debuglink_name "$program")
  [ "$debug_file" = "$name-$version.debug" ] ||
    fail "$program names its debug file $debug_file, not $name-$version.debug"
  if [ -n "${KIVO_SIGN_PKCS12:-}" ]; then
    scripts/lib/sign.sh "$program" "$package/$name.exe"
  else
    cp "$program" "$package/$name.exe"
  fi
  entries+=("$name.exe")
  debug_files+=("$debug_file")
  sizes+=("$name $size bytes")
done
for entry in "${pages[@]}"; do
  read -r source text <<<"$entry"
  for language in "" .ko; do
    sed "s/@VERSION@/$version/g" "docs/$source$language.md" > "$tree/$text$language.md"
    scripts/lib/markdown-to-text.py "$tree/$text$language.md" "$package/$text$language.txt"
    entries+=("$text$language.txt")
  done
done
python3 -c 'import json, sys; json.load(open(sys.argv[1], encoding="utf-8"))' "docs/$schema" ||
  fail "docs/$schema is not JSON"
cp "docs/$schema" "$package/$schema"
entries+=("$schema")

# The zip's entries carry the time of the commit, so the zip depends on nothing but the commit.
epoch=$(git log -1 --format=%ct 2>/dev/null || echo 315532800)
zip=dist/KivoWebLauncherManager-$version.zip
python3 - "$zip" "$epoch" "$package" "${entries[@]}" <<'PY'
import sys, time, zipfile
zip_path, epoch, folder, names = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:]
stamp = time.gmtime(max(epoch, 315532800))[:6]  # a zip holds no time before 1980
with zipfile.ZipFile(zip_path, "w") as archive:
    for name in names:
        entry = zipfile.ZipInfo(name, stamp)
        entry.compress_type = zipfile.ZIP_DEFLATED
        entry.external_attr = 0o644 << 16
        with open(f"{folder}/{name}", "rb") as source:
            archive.writestr(entry, source.read(), compresslevel=9)
PY
for debug_file in "${debug_files[@]}"; do
  cp "$tree/bin/$debug_file" dist/
done
# The programs' lines name them as the zip does, for whoever checks a copy taken out of it.
programs_in_zip=("${entries[@]:0:${#programs[@]}}")
{
  (cd dist && sha256sum "${zip##*/}")
  (cd "$package" && sha256sum "${programs_in_zip[@]}")
  (cd dist && sha256sum "${debug_files[@]}")
} > "$tree/SHA256SUMS"
mv "$tree/SHA256SUMS" dist/SHA256SUMS
# Every line holds for the files of dist/ with the zip taken out beside them.
check=$tree/check
mkdir -p "$check"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$check"
cp dist/* "$check/"
(cd "$check" && sha256sum --quiet -c SHA256SUMS) ||
  fail "SHA256SUMS does not hold for the files of dist/ and of the zip"

sizes_text=$(printf '%s, ' "${sizes[@]}")
echo "release: $version in dist/ (${sizes_text%, }$([ -n "${KIVO_SIGN_PKCS12:-}" ] && echo ", signed"))"
stat -c '  %n  %s bytes' dist/*
for entry in "${programs[@]}"; do
  read -r name _ <<<"$entry"
  echo "unsigned $name.exe: $(sha256sum "$tree/bin/$name.exe" | cut -d ' ' -f 1)"
done
