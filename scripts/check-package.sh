#!/usr/bin/env bash
# Checks release zips of the module as a user would meet them. Each zip is
# unpacked into an empty folder: every file in SHA256SUMS with the hash listed
# there and nothing unlisted, and every check of scripts/check-module.sh on the
# module for the zip's processor; then the module is loaded from there by the
# command-line host of the same processor for one save of an animation and one
# open of what it wrote, under the processor's Wine (the runner of
# scripts/processors.tsv), and its USER-GUIDE.html shows every picture that
# docs/user-guide.md names (scripts/check-guide.py). Then the installer beside
# the first ZIP: the hashes of SHA256SUMS beside it, and
# tests/installer/check-installer.sh, which installs, upgrades and removes it
# under Wine and finds the zips' modules where it installed them. Then the
# packages are built a second time from the same tree in other folders, and
# every zip, the installer and SHA256SUMS must come out the same bytes.
# Last, signing: with a throwaway certificate
# (openssl) the packages are made twice more from the second build, signed;
# every signature (both modules, the installer, and the uninstaller that the
# installer writes under Wine) passes osslsigncode verify, and the two signed
# releases are the same bytes.
#   scripts/check-package.sh ZIP LUMIVANE.EXE [ZIP LUMIVANE.EXE]...
#   e.g. Lumivane-<version>-windows-x64.zip build-package-x64/bin/lumivane.exe
# LUMIVANE_X64_WEBP_PREFIX, LUMIVANE_ARM64_WEBP_PREFIX, LUMIVANE_X64_PNG_PREFIX
# and LUMIVANE_ARM64_PNG_PREFIX, when set, name the Windows builds of libwebp
# and libpng of the rebuild.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work=$(mktemp -d)
# The Wine prefix of the signed installer's run, when one is left.
trap 'bash "$lumivane_root/scripts/wine-run.sh" --cleanup "$work/signed-wine"; rm -rf "$work"' EXIT

[[ $# -ge 2 && $(($# % 2)) -eq 0 ]] || fail "usage: check-package.sh ZIP LUMIVANE.EXE [ZIP LUMIVANE.EXE]..."
python3 "$lumivane_root/scripts/make-samples.py" "$work/pictures"

# Checks one zip ($1) with the host $2, in the folder $work/$3.
check_zip() {
  local zip host=$2 here=$work/$3 folder processor runner names
  zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  mkdir "$here"
  unzip -q "$zip" -d "$here/unpacked"
  folder=$here/unpacked/$(basename "$zip" .zip)
  [[ -d $folder ]] || fail "no folder $(basename "$folder") in the zip"
  for expected in Lumivane.8bi INSTALL.txt LICENSE.txt THIRD-PARTY.txt CHANGES.txt USER-GUIDE.html \
    SHA256SUMS; do
    [[ -f $folder/$expected ]] || fail "$expected missing"
  done
  (cd "$folder" && sha256sum --quiet --strict -c SHA256SUMS) || fail "a hash differs"
  listed=$(cut -d' ' -f3- "$folder/SHA256SUMS" | sort)
  present=$(cd "$folder" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | sort)
  [[ $listed == "$present" ]] || fail "SHA256SUMS does not list exactly the files of the zip"
  echo "$(basename "$zip"): $(wc -l <"$folder/SHA256SUMS") files, hashes match"
  python3 "$lumivane_root/scripts/check-guide.py" "$folder/USER-GUIDE.html" \
    "$lumivane_root/docs/user-guide.md"

  processor=${zip##*-windows-}
  processor=${processor%.zip}
  unpacked[$processor]=$folder
  bash "$lumivane_root/scripts/check-module.sh" "$processor" "$folder/Lumivane.8bi"
  # INSTALL.txt names exactly the DLLs that the module imports.
  imported=$(llvm-objdump-14 -p "$folder/Lumivane.8bi" | sed -n 's/^ *DLL Name: //p' |
    tr 'A-Z' 'a-z' | sort -u | xargs)
  named=$(grep -oiE '[a-z0-9_]+\.dll' "$folder/INSTALL.txt" | tr 'A-Z' 'a-z' | sort -u | xargs)
  [[ $imported == "$named" ]] || fail "INSTALL.txt names '$named'; the module imports '$imported'"
  echo "INSTALL.txt names the DLLs that the module imports: $named"
  # THIRD-PARTY.txt names the libwebp that the module was built from.
  webp_version=$(sed -n '1s/^libwebp (\([^)]*\)).*/\1/p' \
    "$(windows_library_prefix webp "$processor")/share/doc/libwebp/changelog.Debian")
  grep -qF "source package libwebp $webp_version, with Debian's" "$folder/THIRD-PARTY.txt" ||
    fail "THIRD-PARTY.txt does not name libwebp $webp_version"
  grep -qF "fix for CVE-2023-4863" "$folder/THIRD-PARTY.txt" ||
    fail "THIRD-PARTY.txt does not name the fix for CVE-2023-4863"
  echo "THIRD-PARTY.txt names libwebp $webp_version and the fix for CVE-2023-4863"
  runner=$(processor_field "$processor" runner)

  # The host alone in a folder of its own, so that only --module can find a module.
  mkdir "$here/host"
  cp "$host" "$here/host/lumivane.exe"
  lumivane() {
    bash "$runner" "$here/host/lumivane.exe" --module "Z:$folder/Lumivane.8bi" "$@"
  }
  lumivane save "Z:$here/saved.webp" "Z:$work/pictures/frame-1.png" \
    "Z:$work/pictures/frame-2.png" --durations 100,250
  lumivane open "Z:$here/saved.webp" "Z:$here/opened"
  names=$(jq -r '[.result, (.layers[].name)] | join("; ")' "$here/opened/document.json")
  [[ $names == "0; Frame 1 (100 ms); Frame 2 (250 ms)" ]] || fail "the open gave: $names"
  echo "the packaged $processor module saved and opened a two-frame animation under Wine"
}

declare -A unpacked
first_zip=$1
count=0
while [[ $# -gt 0 ]]; do
  count=$((count + 1))
  check_zip "$1" "$2" "zip-$count"
  shift 2
done

dist=$(dirname "$first_zip")
(cd "$dist" && sha256sum --quiet --strict -c SHA256SUMS) || fail "a hash of SHA256SUMS differs"
[[ -n ${unpacked[x64]:-} && -n ${unpacked[arm64]:-} ]] ||
  fail "the installer's check needs the x64 and the ARM64 zip"
bash "$lumivane_root/tests/installer/check-installer.sh" "$dist"/Lumivane-*-windows-setup.exe \
  "${unpacked[x64]}" "${unpacked[arm64]}"

# Reproducible: the same tree built again in other folders.
again=$work/again
LUMIVANE_BUILD_ROOT=$again LUMIVANE_DIST_DIR=$again/dist bash "$lumivane_root/scripts/package.sh" >/dev/null
for built in "$dist"/Lumivane-*-windows-*.zip "$dist"/Lumivane-*-windows-setup.exe "$dist/SHA256SUMS"; do
  cmp "$built" "$again/dist/$(basename "$built")" ||
    fail "$(basename "$built") differs when built again"
done
echo "a second build gave the same bytes: $(cd "$again/dist" && ls | tr '\n' ' ')"

# Signed with a throwaway certificate whose password is in a file, twice, at
# one signing time: the second build's folders make the packages again.
certificate=$work/certificate
mkdir "$certificate"
openssl rand -hex 16 >"$certificate/password"
openssl req -x509 -newkey rsa:3072 -nodes -days 2 -subj "/CN=Lumivane test signing" \
  -addext extendedKeyUsage=codeSigning -keyout "$certificate/key.pem" \
  -out "$certificate/certificate.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$certificate/key.pem" -in "$certificate/certificate.pem" \
  -passout "file:$certificate/password" -out "$certificate/certificate.p12"
for run in 1 2; do
  LUMIVANE_BUILD_ROOT=$again LUMIVANE_DIST_DIR=$work/signed-$run \
    LUMIVANE_SIGN_PKCS12=$certificate/certificate.p12 \
    LUMIVANE_SIGN_PASSWORD_FILE=$certificate/password LUMIVANE_SIGN_TIMESTAMP= \
    bash "$lumivane_root/scripts/package.sh" >/dev/null
done
for built in "$work"/signed-1/*; do
  cmp "$built" "$work/signed-2/$(basename "$built")" ||
    fail "signed, $(basename "$built") differs when made again"
done
echo "signed twice with one certificate, the same bytes: $(cd "$work/signed-1" && ls | tr '\n' ' ')"

# Every signature verifies against the certificate: the modules as the zips
# hold them, the installer, and the uninstaller that it writes.
verify() {  # verify FILE NAME
  osslsigncode verify -CAfile "$certificate/certificate.pem" -in "$1" >"$work/verify.log" 2>&1 || {
    cat "$work/verify.log" >&2
    fail "the signature of $2 does not verify"
  }
  grep -q "Subject: /CN=Lumivane test signing" "$work/verify.log" || fail "$2 is signed by another"
}
for zip in "$work"/signed-1/*.zip; do
  mkdir -p "$work/signed-unpacked"
  unzip -q -o "$zip" -d "$work/signed-unpacked"
  module=$work/signed-unpacked/$(basename "$zip" .zip)/Lumivane.8bi
  processor=${zip##*-windows-}
  processor=${processor%.zip}
  verify "$module" "the $processor module"
  bash "$lumivane_root/scripts/check-module.sh" "$processor" "$module" >/dev/null
done
signed_setup=$(echo "$work"/signed-1/Lumivane-*-windows-setup.exe)
verify "$signed_setup" "the installer"
wine_state=$work/signed-wine
bash "$lumivane_root/scripts/wine-run.sh" --setup "$wine_state"
mkdir "$work/signed-folder"
status=0
LUMIVANE_WINE_STATE=$wine_state bash "$lumivane_root/scripts/wine-run.sh" "Z:$signed_setup" /S \
  "/FOLDER=Z:$work/signed-folder" || status=$?
WINEPREFIX=$wine_state/prefix wineserver -w
uninstaller=$work/uninstall.exe
cp "$wine_state/prefix/drive_c/Program Files/Lumivane/uninstall.exe" "$uninstaller" 2>/dev/null || true
bash "$lumivane_root/scripts/wine-run.sh" --cleanup "$wine_state"
[[ $status -eq 0 ]] || fail "the signed installer's silent install exited with $status"
[[ -f $uninstaller ]] || fail "the signed installer wrote no uninstaller"
verify "$uninstaller" "the uninstaller"
echo "every signature verifies: both modules, the installer and its uninstaller"

# A wrong password stops the signing and leaves the file as it was, rather
# than let an unsigned file pass for a signed one.
echo "not the password" >"$certificate/wrong-password"
cp "${unpacked[x64]}/Lumivane.8bi" "$work/wrong-password.8bi"
if LUMIVANE_SIGN_PKCS12=$certificate/certificate.p12 \
  LUMIVANE_SIGN_PASSWORD_FILE=$certificate/wrong-password \
  bash "$lumivane_root/scripts/sign.sh" "$work/wrong-password.8bi" 2>/dev/null; then
  fail "a wrong password signed the module"
fi
cmp -s "$work/wrong-password.8bi" "${unpacked[x64]}/Lumivane.8bi" ||
  fail "signing with a wrong password changed the module"
echo "a wrong password stops the signing and changes nothing"
