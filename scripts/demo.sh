#!/usr/bin/env bash
# Sets up the machine, builds Lumivane natively and takes a WebP file through
# the command-line host: what the plug-in finds in it, the document and layers
# an open gives, and the file a save of those layers writes.
#   scripts/demo.sh [FILE.webp]
# Without a file it takes an animation from the corpus beside the repository
# (../shared/corpus). The results go to build-native/demo/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=${LUMIVANE_BUILD_ROOT:-$root}/build-native
file=${1:-$(cd "$root/.." && pwd)/shared/corpus/aruiz+webp-pixbuf-loader/tests/data/t3.webp}

bash "$root/scripts/setup.sh" demo
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug
ninja -C "$dir" -j "${LUMIVANE_JOBS:-$(nproc)}"

run() {
  echo
  echo "\$ lumivane $*"
  "$dir/bin/lumivane" "$@"
}

out=$dir/demo
rm -rf "$out"
run info "$file"
run open "$file" "$out/opened"
cat "$out/opened/document.json"

# The layers of an animation go back as frames with the durations of their
# names; a still document goes back as its composite.
layers=("$out"/opened/layer-*.png)
if [[ -e ${layers[0]} && ${#layers[@]} -gt 1 ]]; then
  durations=$(grep -o '"Frame [0-9]* ([0-9]* ms)"' "$out/opened/document.json" |
    sed 's/.*(\([0-9]*\) ms).*/\1/' | paste -sd, -)
  run save "$out/saved.webp" "${layers[@]}" --durations "$durations"
else
  run save "$out/saved.webp" "$out/opened/composite.png"
fi
run info "$out/saved.webp"
