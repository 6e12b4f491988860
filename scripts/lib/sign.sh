#!/usr/bin/env bash
# Signs a program with Authenticode: sign.sh UNSIGNED SIGNED
# The certificate and key come from a PKCS#12 file, KIVO_SIGN_PKCS12, whose password is
# KIVO_SIGN_PASSWORD (it may be empty; it reaches osslsigncode through a pipe, never its
# command line). The signature is time-stamped only when KIVO_SIGN_TIMESTAMP_URL names an
# RFC 3161 time-stamp server. The signature describes the program by the signed file's name.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: sign.sh UNSIGNED SIGNED (with KIVO_SIGN_PKCS12 and KIVO_SIGN_PASSWORD set)" >&2
  exit 2
fi
unsigned=$1
signed=$2
: "${KIVO_SIGN_PKCS12:?sign.sh: KIVO_SIGN_PKCS12 must name the PKCS#12 file}"
: "${KIVO_SIGN_PASSWORD?sign.sh: KIVO_SIGN_PASSWORD must hold the password of the PKCS#12 file}"
if [ ! -r "$KIVO_SIGN_PKCS12" ]; then
  echo "sign.sh: cannot read the PKCS#12 file $KIVO_SIGN_PKCS12" >&2
  exit 1
fi

timestamp=()
stamped=""
if [ -n "${KIVO_SIGN_TIMESTAMP_URL:-}" ]; then
  timestamp=(-ts "$KIVO_SIGN_TIMESTAMP_URL")
  stamped=", time-stamped by $KIVO_SIGN_TIMESTAMP_URL"
fi
rm -f "$signed"
if ! printf '%s' "$KIVO_SIGN_PASSWORD" |
  osslsigncode sign -pkcs12 "$KIVO_SIGN_PKCS12" -readpass /dev/stdin -h sha256 \
    -n "$(basename "$signed" .exe)" "${timestamp[@]}" -in "$unsigned" -out "$signed" >/dev/null; then
  rm -f "$signed"
  echo "sign.sh: osslsigncode could not sign $unsigned" >&2
  exit 1
fi
echo "sign.sh: signed $signed$stamped"
