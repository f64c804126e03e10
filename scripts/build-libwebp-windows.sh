#!/usr/bin/env bash
# Builds the static Windows libwebp (with libwebpmux and libwebpdemux) for one
# processor from Debian's source package, which carries Debian's security
# patches, and prints the install prefix on its last line.
#   scripts/build-libwebp-windows.sh [x64|arm64]    (x64 when none)
# ARM64 is compiled with the Zig toolchain (scripts/install-zig.sh), with
# libwebp's NEON code.
#
# The result is cached by the source package's version and the processor in
# the cache folder (scripts/lib.sh); a second run only prints the prefix. The
# build happens in a temporary folder and is moved into place in one rename,
# so concurrent runs never see a half-installed prefix. The prefix keeps the
# package's Debian changelog as share/doc/libwebp/changelog.Debian: its first
# line names the version built, and its entries the fixes Debian made
# (cmake/WebP.cmake reads both for the version texts and THIRD-PARTY.txt).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

processor=${1:-x64}
set_toolchain_options "$processor"

add_debian_source_entries
version=$(source_versions libwebp | head -n 1)
[[ -n $version ]] || fail "no source package for libwebp"
prefix="$lumivane_cache_dir/libwebp-${version//[:~]/_}-$processor"
changelog=share/doc/libwebp/changelog.Debian
# A prefix built before the changelog was kept gets it now, from the same
# source package, put in place in one rename.
if [[ -f $prefix/lib/libwebp.a && ! -f $prefix/$changelog ]]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  src=$(fetch_debian_source libwebp "$work")
  mkdir -p "$(dirname "$prefix/$changelog")"
  cp "$src/debian/changelog" "$prefix/$changelog.$$"
  mv -f "$prefix/$changelog.$$" "$prefix/$changelog"
fi
start_cached_build "$prefix" lib/libwebp.a

src=$(fetch_debian_source libwebp "$work")
off=()
for tool in ANIM_UTILS CWEBP DWEBP GIF2WEBP IMG2WEBP VWEBP WEBPINFO WEBPMUX EXTRAS; do
  off+=("-DWEBP_BUILD_$tool=OFF")
done
cmake -S "$src" -B "$work/build" -G Ninja \
  "${toolchain_options[@]}" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$work/prefix" \
  -DBUILD_SHARED_LIBS=OFF \
  -DWEBP_USE_THREAD=OFF \
  "${off[@]}" >&2
cmake --build "$work/build" -j "$lumivane_jobs" >&2
cmake --install "$work/build" >&2
mkdir -p "$(dirname "$work/prefix/$changelog")"
cp "$src/debian/changelog" "$work/prefix/$changelog"

install_into_place "$work/prefix" "$prefix" lib/libwebp.a
echo "$prefix"
