#!/usr/bin/env bash
# Signs a Windows program or module in place with Authenticode (osslsigncode),
# when LUMIVANE_SIGN_PKCS12 names a certificate; without one it leaves the
# file as it is:
#   scripts/sign.sh FILE
# The release build runs it on both modules, and makensis on the uninstaller
# and the installer (packaging/Lumivane.nsi).
#   LUMIVANE_SIGN_PKCS12         the certificate and its key, a PKCS#12 file
#   LUMIVANE_SIGN_PASSWORD_FILE  a file whose first line is its password
#                                (osslsigncode reads it: the password is never
#                                on a command line); none: no password
#   LUMIVANE_SIGN_TIMESTAMP      an RFC 3161 timestamp server's URL; none: the
#                                signature carries no timestamp
# The signing time is SOURCE_DATE_EPOCH (scripts/package.sh sets it), so that
# the same file, certificate and time give the same bytes; a timestamp from a
# server differs from run to run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

[[ $# -eq 1 ]] || fail "usage: sign.sh FILE"
[[ -n ${LUMIVANE_SIGN_PKCS12:-} ]] || exit 0
file=$1
[[ -f $LUMIVANE_SIGN_PKCS12 ]] || fail "LUMIVANE_SIGN_PKCS12: no file $LUMIVANE_SIGN_PKCS12"
options=(-pkcs12 "$LUMIVANE_SIGN_PKCS12" -h sha256 -n Lumivane)
if [[ -n ${LUMIVANE_SIGN_PASSWORD_FILE:-} ]]; then
  [[ -f $LUMIVANE_SIGN_PASSWORD_FILE ]] ||
    fail "LUMIVANE_SIGN_PASSWORD_FILE: no file $LUMIVANE_SIGN_PASSWORD_FILE"
  options+=(-readpass "$LUMIVANE_SIGN_PASSWORD_FILE")
fi
if [[ -n ${SOURCE_DATE_EPOCH:-} ]]; then
  options+=(-time "$SOURCE_DATE_EPOCH")
fi
if [[ -n ${LUMIVANE_SIGN_TIMESTAMP:-} ]]; then
  options+=(-ts "$LUMIVANE_SIGN_TIMESTAMP")
fi
# osslsigncode writes only a file that does not exist yet.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
osslsigncode sign "${options[@]}" -in "$file" -out "$work/signed" >"$work/log" 2>&1 || {
  cat "$work/log" >&2
  fail "osslsigncode could not sign $file"
}
chmod --reference="$file" "$work/signed"
mv -f "$work/signed" "$file"
