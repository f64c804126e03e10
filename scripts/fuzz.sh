#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a bounded time, side by
# side, from seeds made here: the corpus files (LUMIVANE_CORPUS, else
# ../shared/corpus, when there is one), small files the reference tools make,
# and the inputs kept in fuzz/regressions/. Fails when any target finds a
# crash, a leak, undefined behaviour, a failed check or a time-out; each such
# input is copied into fuzz/regressions/ (commit it with the fix) and the
# commands that replay it are printed.
#   scripts/fuzz.sh BUILD_DIR [SECONDS_PER_TARGET]
# A run is repeatable: the pictures behind the seeds and libFuzzer's own
# choices come from one number, LUMIVANE_FUZZ_SEED (printed; default 1).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

build=$1
seconds=${2:-60}
seed=${LUMIVANE_FUZZ_SEED:-1}
corpus=${LUMIVANE_CORPUS:-$lumivane_root/../shared/corpus}
regressions=$lumivane_root/fuzz/regressions
work=${LUMIVANE_FUZZ_WORK:-$build/fuzz-work}
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT

# BYTES bytes of noise, the same for the same seed and name.
noise() {  # noise BYTES NAME
  python3 -c 'import random, sys
r = random.Random(sys.argv[1])
sys.stdout.buffer.write(bytes(r.getrandbits(8) for _ in range(int(sys.argv[2]))))' \
    "$seed/$2" "$1"
}

# Pictures for the reference tools: a PPM of noise and a PAM with alpha.
picture() {  # picture FILE WIDTH HEIGHT CHANNELS
  local file=$1 width=$2 height=$3 channels=$4
  if [[ $channels -eq 3 ]]; then
    printf 'P6\n%d %d\n255\n' "$width" "$height" >"$file"
  else
    printf 'P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n' \
      "$width" "$height" >"$file"
  fi
  noise $((width * height * channels)) "${file##*/}" >>"$file"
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
  noise 128 icc >"$tmp/icc"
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

# Seeds of each target, by the target's name without lumivane_fuzz_; the
# inputs it once failed on come too.
seeds_for() {
  local name=$1 out=$seeds/$1
  case $name in
    frame_duration) frame_duration_seeds "$out" ;;
    open) reference_seeds "$out" && corpus_seeds "$out" ;;
    save) save_seeds "$out" ;;
    *) mkdir -p "$out" ;;
  esac
  find "$regressions" -maxdepth 1 -type f -name "$name-*" -exec cp {} "$out/" \;
  echo "$out"
}

# Copies the inputs a target failed on into fuzz/regressions/ as
# <target>-<kind>-<sha1> and prints how to replay each.
keep_findings() {  # keep_findings NAME TARGET FOLDER
  local name=$1 target=$2 found=$3 artifact kept
  for artifact in "$found"/crash-* "$found"/leak-* "$found"/timeout-* "$found"/oom-*; do
    [[ -f $artifact ]] || continue
    kept=$regressions/$name-${artifact##*/}
    cp "$artifact" "$kept"
    echo "  kept $kept"
    echo "  replay: $target $kept"
    echo "     or: ctest --test-dir build-native -R fuzz_regressions_$name (also build-sanitize)"
  done
}

# Save inputs: a header of settings and document geometry, then pixels; the
# target reads what it needs and takes missing bytes as zero.
save_seeds() {
  local out=$1 i
  mkdir -p "$out"
  for i in 0 1 2 3; do
    noise $((64 + i * 256)) "document$i" >"$out/document$i"
  done
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

mkdir -p "$work"
targets=$(find "$build/bin" -maxdepth 1 -type f -name 'lumivane_fuzz_*' | sort)
[[ -n $targets ]] || { echo "no fuzz targets in $build/bin"; exit 1; }
echo "fuzz seed $seed (LUMIVANE_FUZZ_SEED=$seed repeats this run)"

declare -A pids
for target in $targets; do
  name=${target##*/lumivane_fuzz_}
  seed_dir=$(seeds_for "$name")
  found=$work/$name
  # What an earlier run left would make this one depend on it.
  rm -rf "$found"
  mkdir -p "$found"
  echo "fuzzing $name for ${seconds}s from $(find "$seed_dir" -type f | wc -l) seeds"
  "$target" -seed="$seed" -max_total_time="$seconds" -max_len=100000 -timeout=30 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$found/" "$found" "$seed_dir" \
    >"$work/$name.log" 2>&1 &
  pids[$name]=$!
done

failed=0
for name in "${!pids[@]}"; do
  if wait "${pids[$name]}"; then
    echo "$name: $(grep -E '^stat::number_of_executed_units' "$work/$name.log" | awk '{print $2}') runs, no finding"
  else
    failed=1
    echo "$name: FINDING (log $work/$name.log)"
    grep -E 'ERROR|runtime error|SUMMARY|Test unit written' "$work/$name.log" | head -20 || true
    keep_findings "$name" "$build/bin/lumivane_fuzz_$name" "$work/$name"
  fi
done
exit "$failed"
