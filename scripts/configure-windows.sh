#!/usr/bin/env bash
# Configures a Windows build for one processor (scripts/processors.tsv): its
# toolchain, for arm64 the Zig toolchain's folder, and the Windows libwebp and
# libpng of the processor (each made first when it is missing, then cached):
#   scripts/configure-windows.sh x64|arm64 BUILD_DIR [CMAKE_OPTION...]
# A Release build with Ninja unless the options say otherwise. The windows and
# arm64 steps of scripts/test.sh and scripts/package.sh configure through it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

[[ $# -ge 2 ]] || {
  usage >&2
  exit 2
}
processor=$1
dir=$2
shift 2
set_toolchain_options "$processor"
webp=$(windows_library_prefix webp "$processor")
png=$(windows_library_prefix png "$processor")
cmake -S "$lumivane_root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${toolchain_options[@]}" \
  -DLUMIVANE_WEBP_PREFIX="$webp" -DLUMIVANE_PNG_PREFIX="$png" "$@"
