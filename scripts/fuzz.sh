#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a bounded time, side by
# side, from seeds made here: the corpus files (LUMIVANE_CORPUS, else
# ../shared/corpus, when there is one) and small files the reference tools
# make. Fails when any target finds a crash, a leak or undefined behaviour;
# the input that did it is kept in the work folder.
#   scripts/fuzz.sh BUILD_DIR [SECONDS_PER_TARGET]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$1
seconds=${2:-60}
corpus=${LUMIVANE_CORPUS:-$root/../shared/corpus}
work=${LUMIVANE_FUZZ_WORK:-$build/fuzz-work}
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT

# Pictures for the reference tools: a PPM of noise and a PAM with alpha.
picture() {  # picture FILE WIDTH HEIGHT CHANNELS
  local file=$1 width=$2 height=$3 channels=$4
  if [[ $channels -eq 3 ]]; then
    printf 'P6\n%d %d\n255\n' "$width" "$height" >"$file"
  else
    printf 'P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n' \
      "$width" "$height" >"$file"
  fi
  head -c $((width * height * channels)) /dev/urandom >>"$file"
}

# WebP files of every kind the open side meets, kept small so that each run
# is quick: lossy, lossless, alpha, animated, and extended with metadata.
reference_seeds() {
  local out=$1 tmp=$seeds/pictures
  mkdir -p "$out" "$tmp"
  picture "$tmp/rgb.ppm" 24 16 3
  picture "$tmp/rgba.pam" 24 16 4
  picture "$tmp/frame2.ppm" 24 16 3
  cwebp -quiet -q 40 "$tmp/rgb.ppm" -o "$out/lossy.webp"
  cwebp -quiet -lossless "$tmp/rgb.ppm" -o "$out/lossless.webp"
  cwebp -quiet -q 60 "$tmp/rgba.pam" -o "$out/lossy-alpha.webp"
  cwebp -quiet -lossless "$tmp/rgba.pam" -o "$out/lossless-alpha.webp"
  img2webp -q 30 -d 100 "$tmp/rgb.ppm" -d 250 -lossless "$tmp/rgba.pam" -d 40 "$tmp/frame2.ppm" \
    -o "$out/animated.webp" >/dev/null 2>&1
  printf 'Exif\0\0MM\0*\0\0\0\10\0\0' >"$tmp/exif"
  printf '<x:xmpmeta xmlns:x="adobe:ns:meta/"/>' >"$tmp/xmp"
  head -c 128 /dev/urandom >"$tmp/icc"
  webpmux -set exif "$tmp/exif" "$out/lossy-alpha.webp" -o "$tmp/e.webp" >/dev/null 2>&1
  webpmux -set xmp "$tmp/xmp" "$tmp/e.webp" -o "$tmp/ex.webp" >/dev/null 2>&1
  webpmux -set icc "$tmp/icc" "$tmp/ex.webp" -o "$out/metadata.webp" >/dev/null 2>&1
  webpmux -set exif "$tmp/exif" "$out/animated.webp" -o "$tmp/ae.webp" >/dev/null 2>&1
  webpmux -set icc "$tmp/icc" "$tmp/ae.webp" -o "$out/animated-metadata.webp" >/dev/null 2>&1
}

# The corpus files small enough to keep the runs quick.
corpus_seeds() {
  local out=$1
  mkdir -p "$out"
  if [[ -d $corpus ]]; then
    find "$corpus" -type f -name '*.webp' -size -100k -print0 |
      while IFS= read -r -d '' file; do
        cp "$file" "$out/$(echo "$file" | md5sum | cut -c1-16).webp"
      done
  fi
}

# Layer names: eight bytes of frame number and duration, then UTF-16 text.
frame_duration_seeds() {
  local out=$1 name i=0
  mkdir -p "$out"
  for name in 'Frame 1 (100 ms)' '( 1 0 0 MS )' 'copy (250 ms) (7' '((40 ms)' '(100 m s)'; do
    {
      printf '\0\0\0\0\144\0\0\0'
      printf '%s' "$name" | iconv -f ASCII -t UTF-16LE
    } >"$out/name$i"
    i=$((i + 1))
  done
}

# Seeds of each target, by the target's name without lumivane_fuzz_.
seeds_for() {
  local name=$1 out=$seeds/$1
  case $name in
    frame_duration) frame_duration_seeds "$out" ;;
    open) reference_seeds "$out" && corpus_seeds "$out" ;;
    save) save_seeds "$out" ;;
    *) mkdir -p "$out" ;;
  esac
  echo "$out"
}

# Save inputs: a header of settings and document geometry, then pixels; the
# target reads what it needs and takes missing bytes as zero.
save_seeds() {
  local out=$1 i
  mkdir -p "$out"
  for i in 0 1 2 3; do
    head -c $((64 + i * 256)) /dev/urandom >"$out/document$i"
  done
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

mkdir -p "$work"
targets=$(find "$build/bin" -maxdepth 1 -type f -name 'lumivane_fuzz_*' | sort)
[[ -n $targets ]] || { echo "no fuzz targets in $build/bin"; exit 1; }

declare -A pids
for target in $targets; do
  name=${target##*/lumivane_fuzz_}
  seed_dir=$(seeds_for "$name")
  found=$work/$name
  mkdir -p "$found"
  echo "fuzzing $name for ${seconds}s from $(find "$seed_dir" -type f | wc -l) seeds"
  "$target" -max_total_time="$seconds" -max_len=100000 -timeout=30 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$found/" "$found" "$seed_dir" \
    >"$work/$name.log" 2>&1 &
  pids[$name]=$!
done

failed=0
for name in "${!pids[@]}"; do
  if wait "${pids[$name]}"; then
    echo "$name: $(grep -E '^stat::number_of_executed_units' "$work/$name.log" | awk '{print $2}') runs, no finding"
  else
    failed=1
    echo "$name: FINDING (inputs in $work/$name/, log $work/$name.log)"
    grep -E 'ERROR|runtime error|SUMMARY|Test unit written' "$work/$name.log" | head -20 || true
  fi
done
exit "$failed"
