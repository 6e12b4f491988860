#!/usr/bin/env bash
# Signs copies of the built programs the way a release does (scripts/lib/sign.sh), with a throw-away
# certificate made here, and checks that each signature verifies, that a changed byte breaks it,
# that removing it gives back the unsigned program, and that signed programs still run under
# wine64: the dialog program shows its dialog with its five rows and prints its firewall line, then
# is closed; the console program prints its result, named in its first line and ending with the
# firewall line.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/xserver.sh
. scripts/lib/x64-layers.sh
# The signed program runs in worker 0 of the x64 tree.
x64_layers 1 scripts/lib/check-signing.sh

work=build/signing
rm -rf "$work"
mkdir -p "$work"
fail() { echo "check-signing: $*" >&2; exit 1; }

# The certificate lives two days; the PKCS#12 file carries it and its key for sign.sh.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=KivoWebLauncherManager test signing" \
  -addext extendedKeyUsage=codeSigning -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
export KIVO_SIGN_PASSWORD=throw-away
export KIVO_SIGN_PKCS12=$work/test.p12
unset KIVO_SIGN_TIMESTAMP_URL
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$KIVO_SIGN_PKCS12" \
  -passout env:KIVO_SIGN_PASSWORD

# sign_and_verify UNSIGNED SIGNED
sign_and_verify() {
  local unsigned=$1 signed=$2
  [ -f "$unsigned" ] || fail "$unsigned is not built"
  mkdir -p "$(dirname "$signed")"
  scripts/lib/sign.sh "$unsigned" "$signed" >/dev/null
  osslsigncode verify -in "$signed" -CAfile "$work/cert.pem" >"$signed.verify" 2>&1 ||
    fail "the signature of $signed does not verify (see $signed.verify)"

  # One byte of code changed: the signature must no longer verify.
  cp "$signed" "$signed.changed"
  printf '\xcc' | dd of="$signed.changed" bs=1 seek=$((0x400 + 16)) conv=notrunc status=none
  if osslsigncode verify -in "$signed.changed" -CAfile "$work/cert.pem" >/dev/null 2>&1; then
    fail "$signed.changed verifies although a byte of its code was changed"
  fi

  # Without its signature the program is the unsigned one again, byte for byte, but for the PE
  # checksum (4 bytes at 88 past the PE header) and the padding before the certificate table.
  osslsigncode remove-signature -in "$signed" -out "$signed.removed" >/dev/null
  local header size
  header=$(od -An -t u4 -j 60 -N 4 "$unsigned" | tr -d ' ')
  size=$(stat -c %s "$unsigned")
  { cmp -l -n "$size" "$signed.removed" "$unsigned" || [ $? -eq 1 ]; } | awk -v first=$((header + 89)) \
    '$1 < first || $1 > first + 3 { changed = 1 } END { exit changed }' ||
    fail "removing the signature of $signed does not give back $unsigned"
  echo "check-signing: $signed: signed and verified ($(stat -c %s "$signed") bytes)"
}

for name in KivoWebLauncherManager KivoWebLauncherCheck; do
  sign_and_verify "build/x86/bin/$name.exe" "$work/x86/$name.exe"
done

# A signed program still runs: a signed copy of the x64 build, in the x64 tree's prefix and read by
# that tree's print_rows. The shipped file runs only in the x86 root, and a boot of the emulated
# machine for one run would cost minutes; the signature is the same kind on both.
cmake --build --preset x64 --target KivoWebLauncherManager KivoWebLauncherCheck print_rows >/dev/null
run_signed=$work/x64/KivoWebLauncherManager.exe
sign_and_verify build/x64/bin/KivoWebLauncherManager.exe "$run_signed"
run_prefix=$PWD/build/x64/wineprefix
print_rows=build/x64/bin/print_rows.exe

wine() { cmake/wine-run "$run_prefix" "$@"; }
# Wine's services keep the display they saw at their start: none may be left from an earlier run.
display_opens || own_xserver "$run_prefix"

wine "$run_signed" >"$work/stdout.txt" &
program=$!
wine "$print_rows" >"$work/rows.txt" || fail "the signed program showed no dialog"
wine "$print_rows" --close >/dev/null || fail "the signed program's dialog did not close"
wait "$program" || true

rows=$(wc -l <"$work/rows.txt")
[ "$rows" -eq 5 ] || fail "the signed program's dialog shows $rows rows, not 5 (see $work/rows.txt)"
# The one line the program writes; the C run time ends it with CR LF.
firewall_line='^(Authorized application .+ is (en|dis)abled in the firewall\.|[A-Za-z_]+ failed: 0x[0-9a-f]{8})$'
output=$(tr -d '\r' <"$work/stdout.txt")
if ! grep -qxE "$firewall_line" <<<"$output" || [ "$(wc -l <<<"$output")" -ne 1 ]; then
  fail "the signed program did not print its one firewall line (see $work/stdout.txt)"
fi
echo "check-signing: $run_signed ran: five rows shown, printed: $output"

# The console program needs no display. Nothing is installed in this prefix, so some row is not
# ticked, but a machine where all are would be no failure of the signature.
run_signed=$work/x64/KivoWebLauncherCheck.exe
sign_and_verify build/x64/bin/KivoWebLauncherCheck.exe "$run_signed"
status=0
wine "$run_signed" >"$work/check.txt" 2>"$work/check-stderr.txt" || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 2 ] ||
  fail "the signed console program ended with status $status (see $work/check-stderr.txt)"
# Written to a file, its text is UTF-8 after a byte order mark, with CR LF.
output=$(sed '1s/^\xEF\xBB\xBF//' "$work/check.txt" | tr -d '\r')
if ! head -n 1 <<<"$output" | grep -qxE 'KivoWebLauncherCheck [0-9]+(\.[0-9]+){3}' ||
   ! tail -n 1 <<<"$output" | grep -qxE "$firewall_line"; then
  fail "the signed console program did not print its result (see $work/check.txt)"
fi
echo "check-signing: $run_signed ran: status $status, printed $(wc -l <<<"$output") lines, the first: $(head -n 1 <<<"$output")"
