#!/usr/bin/env bash
# Builds the static Windows libwebp (with libwebpmux and libwebpdemux) for one
# processor from Debian's source package, which carries Debian's security
# patches, and prints the install prefix on its last line.
#   scripts/build-libwebp-windows.sh [x86_64|arm64]    (x86_64 when none)
# ARM64 is compiled with the Zig toolchain (scripts/install-zig.sh), with
# libwebp's NEON code.
#
# The result is cached by the source package's version and the processor under
# ${LUMIVANE_CACHE_DIR:-~/.cache/lumivane} (or XDG_CACHE_HOME's lumivane/); a
# second run only prints the prefix. The build happens in a temporary folder
# and is moved into place in one rename, so concurrent runs never see a
# half-installed prefix.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
processor=${1:-x86_64}
toolchain_options=()
case $processor in
  x86_64) toolchain_options=(-DCMAKE_TOOLCHAIN_FILE="$here/../cmake/mingw-x86_64.cmake") ;;
  arm64)
    zig_dir=$(bash "$here/install-zig.sh" | tail -n 1)
    toolchain_options=(-DCMAKE_TOOLCHAIN_FILE="$here/../cmake/zig-aarch64-windows.cmake"
                       -DLUMIVANE_ZIG_DIR="$zig_dir")
    ;;
  *)
    echo "build-libwebp-windows: no processor '$processor' (x86_64, arm64)" >&2
    exit 2
    ;;
esac
cache_dir=${LUMIVANE_CACHE_DIR:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/lumivane}

sudo_if_needed=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_if_needed=(sudo)
fi

# apt-get source needs deb-src entries: mirror every deb stanza of Debian's
# own list (same URIs, suites, components and key), the security suite
# included, since that is where the patched libwebp lives.
# (Older images list their sources in the one-line format instead.)
src_list=/etc/apt/sources.list.d/lumivane-deb-src.sources
if [[ ! -f $src_list && ! -f ${src_list%.sources}.list ]]; then
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    sed -n '/^Types:/,$p' /etc/apt/sources.list.d/debian.sources |
      sed -e 's/^Types:.*/Types: deb-src/' |
      "${sudo_if_needed[@]}" tee "$src_list" >/dev/null
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
      "${sudo_if_needed[@]}" tee "${src_list%.sources}.list" >/dev/null
  fi
  "${sudo_if_needed[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update >&2
fi

version=$(apt-cache showsrc libwebp | sed -n 's/^Version: //p' | sort -V | tail -n 1)
if [[ -z $version ]]; then
  echo "build-libwebp-windows: no source package for libwebp" >&2
  exit 1
fi
prefix="$cache_dir/libwebp-${version//[:~]/_}-$processor"
if [[ -f $prefix/lib/libwebp.a ]]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache_dir"
work=$(mktemp -d "$cache_dir/.libwebp-build.XXXXXX")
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
    echo "build-libwebp-windows: dpkg-source applied no patches" >&2
    exit 1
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
cmake --build "$work/build" -j "${LUMIVANE_JOBS:-$(nproc)}" >&2
cmake --install "$work/build" >&2

# Another run may have finished first; its prefix is as good as ours.
if ! mv -T "$work/prefix" "$prefix" 2>/dev/null; then
  [[ -f $prefix/lib/libwebp.a ]] || {
    echo "build-libwebp-windows: could not install into $prefix" >&2
    exit 1
  }
fi
echo "$prefix"
