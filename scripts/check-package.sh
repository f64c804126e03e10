#!/usr/bin/env bash
# Checks a release zip of the x86-64 module as a user would meet it: unpacked
# into an empty folder, every file in SHA256SUMS with the hash listed there and
# nothing unlisted, the module stripped of symbols and carrying no link time,
# then the module loaded from there by the command-line host under Wine for
# one save of an animation and one open of what it wrote. Last, the packages
# are built a second time from the same tree in other folders, and every zip
# beside ZIP must come out the same bytes.
#   scripts/check-package.sh Lumivane-<version>-windows-x64.zip LUMIVANE.EXE
# LUMIVANE_WEBP_PREFIX, when set, names the Windows libwebp of the rebuild.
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
headers=$(TZ=UTC x86_64-w64-mingw32-objdump -x "$folder/Lumivane.8bi")
grep -q '^Time/Date[[:space:]]*Thu Jan  1 00:00:00 1970' <<<"$headers" ||
  fail "the module's PE header carries a link time: $(grep '^Time/Date' <<<"$headers")"
grep -q '^SYMBOL TABLE:' <<<"$headers" && ! grep -q 'no symbols' <<<"$headers" &&
  fail "the module is not stripped"

# The host alone in a folder of its own, so that only --module can find a module.
mkdir "$work/host"
cp "$host" "$work/host/lumivane.exe"
python3 "$root/scripts/make-samples.py" "$work/pictures"
lumivane() {
  bash "$root/scripts/wine-run.sh" "$work/host/lumivane.exe" --module "Z:$folder/Lumivane.8bi" "$@"
}
lumivane save "Z:$work/saved.webp" "Z:$work/pictures/frame-1.png" "Z:$work/pictures/frame-2.png" \
  --durations 100,250
lumivane open "Z:$work/saved.webp" "Z:$work/opened"
names=$(jq -r '[.result, (.layers[].name)] | join("; ")' "$work/opened/document.json")
[[ $names == "0; Frame 1 (100 ms); Frame 2 (250 ms)" ]] || fail "the open gave: $names"
echo "the packaged module saved and opened a two-frame animation under Wine"

# Reproducible: the same tree built again in other folders.
again=$work/again
LUMIVANE_BUILD_ROOT=$again LUMIVANE_DIST_DIR=$again/dist bash "$root/scripts/package.sh" >/dev/null
for built in "$(dirname "$zip")"/Lumivane-*-windows-*.zip; do
  cmp "$built" "$again/dist/$(basename "$built")" ||
    fail "$(basename "$built") differs when built again"
done
echo "a second build gave the same bytes: $(cd "$again/dist" && ls Lumivane-*.zip | tr '\n' ' ')"
