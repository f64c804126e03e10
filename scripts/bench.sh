#!/usr/bin/env bash
# Measures the plug-in against plain libwebp and prints the table of the
# README's "Performance" section:
#   open and save of a 12-megapixel photograph (lossy, quality 75), of a
#   4-megapixel picture with alpha (lossless, quality 100) and of a 100-frame
#   640 x 480 animation (quality 75); time as plug-in / libwebp, and peak
#   memory beside the physical minimum (the file plus one canvas).
# The photograph comes from Debian's mate-backgrounds (scripts/setup.sh bench
# installs it with the rest), cropped to 4000 x 3000 and encoded by cwebp; the other two are
# made by the benchmark. Build folder: build-bench (LUMIVANE_BUILD_ROOT
# moves it). Extra arguments go to the benchmark program.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

build=$lumivane_build_root/build-bench
wallpaper=/usr/share/backgrounds/mate/abstract/Elephants_5640x3172.jpg

bash "$lumivane_root/scripts/setup.sh" bench >&2
cmake -S "$lumivane_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIVANE_BENCH=ON \
  -DLUMIVANE_BUILD_TESTS=OFF >/dev/null
ninja -C "$build" -j "$lumivane_jobs" lumivane_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
photo=$work/photograph.webp
cwebp -quiet -q 75 -crop 820 86 4000 3000 "$wallpaper" -o "$photo"

LUMIVANE_BENCH_PHOTO=$photo "$build/bin/lumivane_bench" --benchmark_format=csv "$@" \
  >"$work/results.csv" 2>"$work/log"

# One row a benchmark, from the counters of the CSV output.
awk -F, '
  NR == 1 { for (i = 1; i <= NF; ++i) { key = $i; gsub(/"/, "", key); column[key] = i }; next }
  {
    name = $1; gsub(/"/, "", name); sub(/\/.*/, "", name)
    printf "| %s | %.0f | %.0f | %.3f | %.1f | %.1f | %.1f |\n", name,
      $column["real_time"], $column["libwebp_ms"], $column["ratio"],
      $column["peak_MiB"], $column["libwebp_peak_MiB"], $column["minimum_MiB"]
  }
' "$work/results.csv" >"$work/table"
echo "| work | plug-in ms | libwebp ms | ratio | peak MiB | libwebp peak MiB | file + canvas MiB |"
echo "| --- | --- | --- | --- | --- | --- | --- |"
cat "$work/table"
grep -E '^(Run on|CPU|Load)' "$work/log" || true
