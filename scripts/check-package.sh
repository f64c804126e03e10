#!/usr/bin/env bash
# Checks a release zip of the module as a user would meet it: unpacked into an
# empty folder, every file in SHA256SUMS with the hash listed there and
# nothing unlisted, the module built for the zip's processor, then the module
# loaded from there by the command-line host of the same processor for one
# save of an animation and one open of what it wrote: under Wine for x86-64,
# under the emulated arm64 Wine (scripts/arm64-wine-run.sh) for ARM64.
#   scripts/check-package.sh Lumivane-<version>-windows-x64.zip LUMIVANE.EXE
#   scripts/check-package.sh Lumivane-<version>-windows-arm64.zip LUMIVANE.EXE
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
host=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-package: $*" >&2
  exit 1
}

unzip -q "$zip" -d "$work/unpacked"
folder=$work/unpacked/$(basename "$zip" .zip)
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
file -b "$folder/Lumivane.8bi" | grep -q "^PE32+ executable (DLL).* $machine," ||
  fail "Lumivane.8bi is not an $machine DLL: $(file -b "$folder/Lumivane.8bi")"

# The host alone in a folder of its own, so that only --module can find a module.
mkdir "$work/host"
cp "$host" "$work/host/lumivane.exe"
python3 "$root/scripts/make-samples.py" "$work/pictures"
lumivane() {
  bash "$root/scripts/$runner" "$work/host/lumivane.exe" --module "Z:$folder/Lumivane.8bi" "$@"
}
lumivane save "Z:$work/saved.webp" "Z:$work/pictures/frame-1.png" "Z:$work/pictures/frame-2.png" \
  --durations 100,250
lumivane open "Z:$work/saved.webp" "Z:$work/opened"
names=$(jq -r '[.result, (.layers[].name)] | join("; ")' "$work/opened/document.json")
[[ $names == "0; Frame 1 (100 ms); Frame 2 (250 ms)" ]] || fail "the open gave: $names"
echo "the packaged $machine module saved and opened a two-frame animation under Wine"
