#!/usr/bin/env bash
# Checks release zips of the module as a user would meet them. Each zip is
# unpacked into an empty folder: every file in SHA256SUMS with the hash listed
# there and nothing unlisted, the module built for the zip's processor,
# stripped of symbols and carrying no link time; then the module is loaded
# from there by the command-line host of the same processor for one save of
# an animation and one open of what it wrote, under Wine for x86-64 and under
# the emulated arm64 Wine (scripts/arm64-wine-run.sh) for ARM64. Last, the
# packages are built a second time from the same tree in other folders, and
# every zip beside the first ZIP must come out the same bytes.
#   scripts/check-package.sh ZIP LUMIVANE.EXE [ZIP LUMIVANE.EXE]...
#   e.g. Lumivane-<version>-windows-x64.zip build-package-x64/bin/lumivane.exe
# LUMIVANE_WEBP_PREFIX and LUMIVANE_ARM64_WEBP_PREFIX, when set, name the
# Windows builds of libwebp of the rebuild.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-package: $*" >&2
  exit 1
}

[[ $# -ge 2 && $(($# % 2)) -eq 0 ]] || fail "usage: check-package.sh ZIP LUMIVANE.EXE [ZIP LUMIVANE.EXE]..."
python3 "$root/scripts/make-samples.py" "$work/pictures"

# Checks one zip ($1) with the host $2, in the folder $work/$3.
check_zip() {
  local zip host=$2 here=$work/$3 folder machine runner headers names
  zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  mkdir "$here"
  unzip -q "$zip" -d "$here/unpacked"
  folder=$here/unpacked/$(basename "$zip" .zip)
  [[ -d $folder ]] || fail "no folder $(basename "$folder") in the zip"
  for expected in Lumivane.8bi INSTALL.txt LICENSE THIRD-PARTY SHA256SUMS; do
    [[ -f $folder/$expected ]] || fail "$expected missing"
  done
  (cd "$folder" && sha256sum --quiet --strict -c SHA256SUMS) || fail "a hash differs"
  listed=$(cut -d' ' -f3- "$folder/SHA256SUMS" | sort)
  present=$(cd "$folder" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | sort)
  [[ $listed == "$present" ]] || fail "SHA256SUMS does not list exactly the files of the zip"
  echo "$(basename "$zip"): $(wc -l <"$folder/SHA256SUMS") files, hashes match"

  case $(basename "$zip") in
    *-windows-arm64.zip) machine=Aarch64 runner=arm64-wine-run.sh ;;
    *) machine=x86-64 runner=wine-run.sh ;;
  esac
  file -b "$folder/Lumivane.8bi" | grep -q "^PE32+ executable (DLL).* $machine\b" ||
    fail "Lumivane.8bi is not an $machine DLL: $(file -b "$folder/Lumivane.8bi")"
  if [[ $machine == x86-64 ]]; then
    headers=$(TZ=UTC x86_64-w64-mingw32-objdump -x "$folder/Lumivane.8bi")
    grep -q '^Time/Date[[:space:]]*Thu Jan  1 00:00:00 1970' <<<"$headers" ||
      fail "the module's PE header carries a link time: $(grep '^Time/Date' <<<"$headers")"
    grep -q '^SYMBOL TABLE:' <<<"$headers" && ! grep -q 'no symbols' <<<"$headers" &&
      fail "the module is not stripped"
  else
    # GNU objdump does not read ARM64 modules; LLVM's reader does.
    headers=$(llvm-readobj-14 --file-headers "$folder/Lumivane.8bi")
    grep -q 'TimeDateStamp: .*(0x0)' <<<"$headers" ||
      fail "the module's PE header carries a link time: $(grep 'TimeDateStamp' <<<"$headers")"
    grep -q 'SymbolCount: 0$' <<<"$headers" || fail "the module is not stripped"
  fi

  # The host alone in a folder of its own, so that only --module can find a module.
  mkdir "$here/host"
  cp "$host" "$here/host/lumivane.exe"
  lumivane() {
    bash "$root/scripts/$runner" "$here/host/lumivane.exe" --module "Z:$folder/Lumivane.8bi" "$@"
  }
  lumivane save "Z:$here/saved.webp" "Z:$work/pictures/frame-1.png" \
    "Z:$work/pictures/frame-2.png" --durations 100,250
  lumivane open "Z:$here/saved.webp" "Z:$here/opened"
  names=$(jq -r '[.result, (.layers[].name)] | join("; ")' "$here/opened/document.json")
  [[ $names == "0; Frame 1 (100 ms); Frame 2 (250 ms)" ]] || fail "the open gave: $names"
  echo "the packaged $machine module saved and opened a two-frame animation under Wine"
}

first_zip=$1
count=0
while [[ $# -gt 0 ]]; do
  count=$((count + 1))
  check_zip "$1" "$2" "zip-$count"
  shift 2
done

# Reproducible: the same tree built again in other folders.
again=$work/again
LUMIVANE_BUILD_ROOT=$again LUMIVANE_DIST_DIR=$again/dist bash "$root/scripts/package.sh" >/dev/null
for built in "$(dirname "$first_zip")"/Lumivane-*-windows-*.zip; do
  cmp "$built" "$again/dist/$(basename "$built")" ||
    fail "$(basename "$built") differs when built again"
done
echo "a second build gave the same bytes: $(cd "$again/dist" && ls Lumivane-*.zip | tr '\n' ' ')"
