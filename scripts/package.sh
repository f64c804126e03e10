#!/usr/bin/env bash
# Builds the release packages into dist/:
#   Lumivane-<version>-windows-x64.zip    the Release module for x86-64
#   Lumivane-<version>-windows-arm64.zip  the Release module for ARM64
#   Lumivane-<version>-windows-setup.exe  the installer, holding both
#   SHA256SUMS                            the hashes of those three
# (cmake/Package.cmake says what each holds). Build folders: build-package-x64
# and build-package-arm64 (LUMIVANE_BUILD_ROOT moves them; LUMIVANE_DIST_DIR
# moves dist/); each also makes the command-line host that the package check
# loads its module with. With LUMIVANE_X64_WEBP_PREFIX,
# LUMIVANE_ARM64_WEBP_PREFIX, LUMIVANE_X64_PNG_PREFIX and
# LUMIVANE_ARM64_PNG_PREFIX naming the Windows builds of libwebp and libpng
# the set-up is taken as done; otherwise it runs first. LUMIVANE_WERROR=ON makes
# warnings errors, as the test run does.
# With LUMIVANE_SIGN_PKCS12 naming a certificate (LUMIVANE_SIGN_PASSWORD_FILE
# its password's file, LUMIVANE_SIGN_TIMESTAMP a timestamp server), both
# modules, the installer and its uninstaller are signed (scripts/sign.sh);
# without one the release is unsigned, and it says so.
# Two runs on the same tree give the same zips, byte for byte: the modules
# carry no link time, and the zips' entries are dated SOURCE_DATE_EPOCH,
# which defaults to the time of the last commit; signed with the same
# certificate, they stay the same, for the signing time is SOURCE_DATE_EPOCH
# too (unless a timestamp server stamps them).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

dist=${LUMIVANE_DIST_DIR:-$lumivane_root/dist}
if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
  SOURCE_DATE_EPOCH=$(git -C "$lumivane_root" log -1 --format=%ct 2>/dev/null || echo 315532800)
fi
export SOURCE_DATE_EPOCH

if [[ -z ${LUMIVANE_X64_WEBP_PREFIX:-} || -z ${LUMIVANE_ARM64_WEBP_PREFIX:-} ||
      -z ${LUMIVANE_X64_PNG_PREFIX:-} || -z ${LUMIVANE_ARM64_PNG_PREFIX:-} ]]; then
  bash "$lumivane_root/scripts/setup.sh" package
fi

if [[ -n ${LUMIVANE_SIGN_PKCS12:-} ]]; then
  [[ -f $LUMIVANE_SIGN_PKCS12 ]] || fail "LUMIVANE_SIGN_PKCS12: no file $LUMIVANE_SIGN_PKCS12"
  echo "signing with $LUMIVANE_SIGN_PKCS12${LUMIVANE_SIGN_TIMESTAMP:+, timestamps from $LUMIVANE_SIGN_TIMESTAMP}"
else
  echo "no LUMIVANE_SIGN_PKCS12: the modules and the installer are unsigned"
fi

rm -f "$dist"/Lumivane-*-windows-*.zip "$dist"/Lumivane-*-windows-setup.exe "$dist/SHA256SUMS"
for processor in "${lumivane_processors[@]}"; do
  dir=$lumivane_build_root/build-package-$processor
  bash "$lumivane_root/scripts/configure-windows.sh" "$processor" "$dir" \
    -DLUMIVANE_BUILD_TESTS=OFF -DLUMIVANE_DIST_DIR="$dist" \
    -DLUMIVANE_WERROR="${LUMIVANE_WERROR:-OFF}" >/dev/null
  ninja -C "$dir" -j "$lumivane_jobs" lumivane_package lumivane
done
# The installer holds both modules: the x64 build makes it, given the ARM64
# build's module as its zip has it.
cmake "$lumivane_build_root/build-package-x64" \
  -DLUMIVANE_ARM64_MODULE="$lumivane_build_root/build-package-arm64/packaging/module/Lumivane.8bi" >/dev/null
ninja -C "$lumivane_build_root/build-package-x64" lumivane_installer
# What a download is checked against.
(cd "$dist" && sha256sum Lumivane-*-windows-*.zip Lumivane-*-windows-setup.exe >SHA256SUMS)
ls -1 "$dist"/Lumivane-*-windows-*.zip "$dist"/Lumivane-*-windows-setup.exe "$dist/SHA256SUMS"
