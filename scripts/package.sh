#!/usr/bin/env bash
# Builds the release packages into dist/:
#   Lumivane-<version>-windows-x64.zip    the Release module for x86-64
#   Lumivane-<version>-windows-arm64.zip  the Release module for ARM64
# (cmake/Package.cmake says what each holds). Build folders: build-package-x64
# and build-package-arm64 (LUMIVANE_BUILD_ROOT moves them; LUMIVANE_DIST_DIR
# moves dist/); each also makes the command-line host that the package check
# loads its module with. With LUMIVANE_WEBP_PREFIX and
# LUMIVANE_ARM64_WEBP_PREFIX naming the Windows builds of libwebp the set-up
# is taken as done; otherwise it runs first. LUMIVANE_WERROR=ON makes
# warnings errors, as the test run does.
# Two runs on the same tree give the same zips, byte for byte: the modules
# carry no link time, and the zips' entries are dated SOURCE_DATE_EPOCH,
# which defaults to the time of the last commit.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_root=${LUMIVANE_BUILD_ROOT:-$root}
jobs=${LUMIVANE_JOBS:-$(nproc)}
dist=${LUMIVANE_DIST_DIR:-$root/dist}
if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 315532800)
fi
export SOURCE_DATE_EPOCH

webp_prefix=${LUMIVANE_WEBP_PREFIX:-}
arm64_webp_prefix=${LUMIVANE_ARM64_WEBP_PREFIX:-}
if [[ -z $webp_prefix || -z $arm64_webp_prefix ]]; then
  bash "$root/scripts/setup.sh" package
  webp_prefix=$(bash "$root/scripts/build-libwebp-windows.sh" | tail -n 1)
  arm64_webp_prefix=$(bash "$root/scripts/build-libwebp-windows.sh" arm64 | tail -n 1)
fi

rm -f "$dist"/Lumivane-*-windows-*.zip
for processor in x64 arm64; do
  if [[ $processor == x64 ]]; then
    toolchain=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake"
               -DLUMIVANE_WEBP_PREFIX="$webp_prefix")
  else
    toolchain=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/zig-aarch64-windows.cmake"
               -DLUMIVANE_ZIG_DIR="$(bash "$root/scripts/install-zig.sh" | tail -n 1)"
               -DLUMIVANE_WEBP_PREFIX="$arm64_webp_prefix")
  fi
  dir=$build_root/build-package-$processor
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${toolchain[@]}" \
    -DLUMIVANE_BUILD_TESTS=OFF -DLUMIVANE_DIST_DIR="$dist" \
    -DLUMIVANE_WERROR="${LUMIVANE_WERROR:-OFF}" >/dev/null
  ninja -C "$dir" -j "$jobs" lumivane_package lumivane
done
ls -1 "$dist"/Lumivane-*-windows-*.zip
