#!/usr/bin/env bash
# Sets up the machine, builds Lumivane natively and runs the command-line
# host on a WebP file: scripts/demo.sh [FILE.webp]. Without a file it takes
# one from the corpus beside the repository (../shared/corpus).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=${LUMIVANE_BUILD_ROOT:-$root}/build-native
file=${1:-$root/../shared/corpus/aruiz+webp-pixbuf-loader/tests/data/t3.webp}

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug
ninja -C "$dir" -j "${LUMIVANE_JOBS:-$(nproc)}"

echo
echo "\$ lumivane info $file"
"$dir/bin/lumivane" info "$file"
