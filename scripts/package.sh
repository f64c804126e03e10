#!/usr/bin/env bash
# Builds the release packages into dist/:
#   Lumivane-<version>-windows-x64.zip            the Release module for x86-64
#   Lumivane-<version>-windows-arm64-objects.zip  the ARM64 objects and their link recipe
# (cmake/Package.cmake says what each holds). Build folders: build-package-x64
# and build-package-arm64 (LUMIVANE_BUILD_ROOT moves them; LUMIVANE_DIST_DIR
# moves dist/). With LUMIVANE_WEBP_PREFIX naming a Windows libwebp the set-up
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
if [[ -z $webp_prefix ]]; then
  bash "$root/scripts/setup.sh" package
  webp_prefix=$(bash "$root/scripts/build-libwebp-windows.sh" | tail -n 1)
fi

rm -f "$dist"/Lumivane-*-windows-*.zip
for processor in x64 arm64; do
  if [[ $processor == x64 ]]; then
    toolchain=mingw-x86_64.cmake
  else
    toolchain=clang-aarch64-windows.cmake
  fi
  dir=$build_root/build-package-$processor
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain" -DLUMIVANE_WEBP_PREFIX="$webp_prefix" \
    -DLUMIVANE_BUILD_TESTS=OFF -DLUMIVANE_DIST_DIR="$dist" \
    -DLUMIVANE_WERROR="${LUMIVANE_WERROR:-OFF}" >/dev/null
  # The x86-64 build also makes the command-line host that the package check
  # loads the module with.
  ninja -C "$dir" -j "$jobs" lumivane_package $([[ $processor == x64 ]] && echo lumivane)
done
ls -1 "$dist"/Lumivane-*-windows-*.zip
