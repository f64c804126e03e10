#!/usr/bin/env bash
# Builds the static Windows libpng, with the zlib it calls, for one processor
# from Debian's source packages (libpng1.6 and zlib), which carry Debian's
# security patches, and prints the install prefix on its last line.
#   scripts/build-libpng-windows.sh [x64|arm64]    (x64 when none)
# The command-line host and the tests read and write PNG with it, as the
# native build does with Debian's libpng; the module does not link it.
#
# Made as scripts/build-libwebp-windows.sh makes libwebp, and cached in the
# same way: by the newest versions of the source packages that the archive
# lists and the processor (the prefix's SOURCES names the versions built).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

processor=${1:-x64}
set_toolchain_options "$processor"
add_debian_source_entries

png_version=$(source_versions libpng1.6 | head -n 1)
zlib_version=$(source_versions zlib | head -n 1)
[[ -n $png_version && -n $zlib_version ]] || fail "no source package for libpng1.6 or zlib"
prefix="$lumivane_cache_dir/libpng-${png_version//[:~]/_}-zlib-${zlib_version//[:~]/_}-$processor"
start_cached_build "$prefix" lib/libpng16.a
zlib_source=$(fetch_debian_source zlib "$work")
png_source=$(fetch_debian_source libpng1.6 "$work")

# zlib's own build makes a DLL and test programs besides the static library;
# only the library and its two headers are installed.
cmake -S "$zlib_source" -B "$work/zlib" -G Ninja "${toolchain_options[@]}" \
  -DCMAKE_BUILD_TYPE=Release >&2
cmake --build "$work/zlib" --target zlibstatic -j "$lumivane_jobs" >&2
mkdir -p "$work/prefix/lib" "$work/prefix/include"
cp "$work/zlib/libzlibstatic.a" "$work/prefix/lib/libz.a"
cp "$zlib_source/zlib.h" "$work/zlib/zconf.h" "$work/prefix/include/"

# The processor's own flags (processors.tsv): libpng's build compiles its NEON
# code only for a processor it knows as "aarch64" or "arm...", which the Zig
# toolchain calls ARM64, while its headers turn that code on for every ARM64
# compiler, so the ARM64 row turns it off.
png_options=()
png_cflags=$(processor_field "$processor" png_cflags)
[[ -z $png_cflags ]] || png_options+=(-DCMAKE_C_FLAGS="$png_cflags")
cmake -S "$png_source" -B "$work/libpng" -G Ninja "${toolchain_options[@]}" "${png_options[@]}" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$work/prefix" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
  -DZLIB_LIBRARY="$work/prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$work/prefix/include" >&2
cmake --build "$work/libpng" -j "$lumivane_jobs" >&2
cmake --install "$work/libpng" >&2

# The name tells the versions the archive listed; this, the ones built.
head -q -n 1 "$zlib_source/debian/changelog" "$png_source/debian/changelog" >"$work/prefix/SOURCES"
install_into_place "$work/prefix" "$prefix" lib/libpng16.a
echo "$prefix"
