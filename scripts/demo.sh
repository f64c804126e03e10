#!/usr/bin/env bash
# Sets up the machine, builds Lumivane natively and takes a WebP file through
# the command-line host: what the plug-in finds in it, the document and layers
# an open gives, and the file a save of those layers writes.
#   scripts/demo.sh [FILE.webp]
# Without a file it makes its own: four pictures with alpha (made by
# scripts/make-samples.py) saved by `lumivane save` as an animation with EXIF.
# The results go to build-native/demo/; the re-save keeps the EXIF, XMP and
# ICC profile that the open handed to the host.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

dir=$lumivane_build_root/build-native

bash "$lumivane_root/scripts/setup.sh" demo
cmake -S "$lumivane_root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug
# Only what it runs: the command-line host and the module it loads.
ninja -C "$dir" -j "$lumivane_jobs" lumivane lumivane_plugin

run() {
  echo
  echo "\$ lumivane $*"
  "$dir/bin/lumivane" "$@"
}

out=$dir/demo
rm -rf "$out"
mkdir -p "$out"
if [[ $# -gt 0 ]]; then
  file=$1
else
  python3 "$lumivane_root/scripts/make-samples.py" "$out/pictures"
  file=$out/animation.webp
  run save "$file" "$out"/pictures/frame-{1,2,3,4}.png --durations 100,200,300,400 \
    --exif "$out/pictures/exif.bin" --keep-exif
fi

run info "$file"
run open "$file" "$out/opened"
document=$out/opened/document.json
echo
echo "What the opener sees ($document):"
jq -r '"  \(.width) x \(.height), mode \(.mode_name), \(.depth) bits, \(.planes) planes",
       "  layers: \(.layers | length)", (.layers[] | "    \(.name)  \(.png)"),
       "  EXIF: \(.exif // "none"), XMP: \(.xmp // "none"), ICC: \(.icc // "none")",
       "  history: \(.history // "none" | rtrimstr("\n"))"' "$document"
echo "  (history: the note that the plug-in adds to the document's history at read finish,"
echo "  the local time of the open)"

# The layers of an animation go back as frames with the durations of their
# names; a still document goes back as its composite.
if [[ $(jq '.layers | length' "$document") -gt 1 ]]; then
  mapfile -t layers < <(jq -r --arg dir "$out/opened" '.layers[] | "\($dir)/\(.png)"' "$document")
  durations=$(jq -r '[.layers[].name | capture("\\((?<ms>[0-9]+) ms\\)").ms] | join(",")' \
    "$document")
  saved=("${layers[@]}" --durations "$durations")
else
  saved=("$out/opened/$(jq -r .composite "$document")")
fi
# The metadata the host received goes back with each kind's keep flag.
for kind in exif:--exif:--keep-exif xmp:--xmp:--keep-xmp icc:--icc:--keep-color-profile; do
  IFS=: read -r key option flag <<<"$kind"
  if [[ $(jq -r ".$key" "$document") != null ]]; then
    saved+=("$option" "$out/opened/$(jq -r ".$key" "$document")" "$flag")
  fi
done
run save "$out/saved.webp" "${saved[@]}"
echo
echo "What a saver writes:"
run info "$out/saved.webp"
