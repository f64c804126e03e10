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
# so concurrent runs never see a half-installed prefix.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

processor=${1:-x64}
set_toolchain_options "$processor"

# apt-get source needs deb-src entries: mirror every deb stanza of Debian's
# own list (same URIs, suites, components and key), the security suite
# included, since that is where the patched libwebp lives.
# (Older images list their sources in the one-line format instead.)
src_list=/etc/apt/sources.list.d/lumivane-deb-src.sources
if [[ ! -f $src_list && ! -f ${src_list%.sources}.list ]]; then
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    sed -n '/^Types:/,$p' /etc/apt/sources.list.d/debian.sources |
      sed -e 's/^Types:.*/Types: deb-src/' |
      as_root tee "$src_list" >/dev/null
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
      as_root tee "${src_list%.sources}.list" >/dev/null
  fi
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update >&2
fi

version=$(apt-cache showsrc libwebp | sed -n 's/^Version: //p' | sort -V | tail -n 1)
[[ -n $version ]] || fail "no source package for libwebp"
prefix="$lumivane_cache_dir/libwebp-${version//[:~]/_}-$processor"
if [[ -f $prefix/lib/libwebp.a ]]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$lumivane_cache_dir"
work=$(mktemp -d "$lumivane_cache_dir/.libwebp-build.XXXXXX")
trap 'rm -rf "$work"' EXIT

(
  cd "$work"
  apt-get source --only-source "libwebp=$version" >source.log 2>&1 || {
    cat source.log >&2
    exit 1
  }
  # A missing patch would silently give upstream's unpatched code.
  if ! grep -q "applying" source.log; then
    cat source.log >&2
    fail "dpkg-source applied no patches"
  fi
  grep "applying" source.log >&2
) || exit 1

src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'libwebp-*' | head -n 1)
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

install_into_place "$work/prefix" "$prefix" lib/libwebp.a
echo "$prefix"
