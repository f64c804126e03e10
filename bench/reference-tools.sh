#!/usr/bin/env bash
# The command-line host beside the reference tools, whole processes side by
# side: wall time, CPU time (user and system) and peak resident memory
# (/usr/bin/time) of
#   a save of a 24-megapixel photograph   lumivane save      against cwebp
#   a save of a 100-frame 640 x 480 animation                against img2webp
#   an open of the photograph to PNG      lumivane open      against dwebp
#   a look at the photograph              lumivane info      against webpinfo
# at quality 75 (the plug-in's scale; the tools get the same encoder quality,
# 75 x 100 / 97, and method 4), the two commands of a row run in turn RUNS
# times (default 3), the medians in a Markdown table with the ratios and the
# goals. The inputs are made here with the machine's reference tools: the
# photograph from Debian's mate-backgrounds (scripts/setup.sh bench), scaled by
# cwebp to 6000 x 4000 and written as PNG by dwebp; the animation's frames
# are 640 x 480 crops of it sliding across.
#   bench/reference-tools.sh [RUNS]           native, build folder build-bench
#   bench/reference-tools.sh --windows [RUNS] lumivane.exe (x86-64, Release,
#       build-bench-x64) against the tools built for Windows from Debian's
#       libwebp source with the same toolchain and libpng, both under Wine
#       in one shared prefix
# (LUMIVANE_BUILD_ROOT moves the build folders.)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"

windows=false
if [[ ${1:-} == --windows ]]; then
  windows=true
  shift
fi
runs=${1:-3}
wallpaper=/usr/share/backgrounds/mate/abstract/Elephants_5640x3172.jpg

setup_steps=(bench)
if $windows; then setup_steps+=(windows); fi
bash "$lumivane_root/scripts/setup.sh" "${setup_steps[@]}" >&2

work=$(mktemp -d)
cleanup() {
  if $windows; then bash "$lumivane_root/scripts/wine-run.sh" --cleanup "$work/wine"; fi
  rm -rf "$work"
}
trap cleanup EXIT

if $windows; then
  build=$lumivane_build_root/build-bench-x64
  bash "$lumivane_root/scripts/configure-windows.sh" x64 "$build" -DLUMIVANE_BUILD_TESTS=OFF >/dev/null
  ninja -C "$build" -j "$lumivane_jobs" lumivane lumivane_plugin >/dev/null
  # The reference tools as the plug-in's libwebp is built (static, no
  # threads), reading and writing PNG with the same libpng as lumivane.exe.
  set_toolchain_options x64
  png=$(windows_library_prefix png x64)
  mkdir "$work/libwebp"
  source=$(fetch_debian_source libwebp "$work/libwebp" 2>/dev/null)
  tools_build=$work/libwebp/build
  options=()
  for tool in ANIM_UTILS GIF2WEBP VWEBP WEBPMUX EXTRAS; do options+=("-DWEBP_BUILD_$tool=OFF"); done
  cmake -S "$source" -B "$tools_build" -G Ninja "${toolchain_options[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DWEBP_USE_THREAD=OFF "${options[@]}" \
    -DPNG_LIBRARY="$png/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$png/include" \
    -DZLIB_LIBRARY="$png/lib/libz.a" -DZLIB_INCLUDE_DIR="$png/include" >/dev/null
  ninja -C "$tools_build" -j "$lumivane_jobs" cwebp dwebp img2webp webpinfo >/dev/null
  export LUMIVANE_WINE_STATE=$work/wine
  bash "$lumivane_root/scripts/wine-run.sh" --setup "$LUMIVANE_WINE_STATE"
  run=(bash "$lumivane_root/scripts/wine-run.sh")
  lumivane=("${run[@]}" "$build/bin/lumivane.exe")
  cwebp=("${run[@]}" "$tools_build/cwebp.exe")
  dwebp=("${run[@]}" "$tools_build/dwebp.exe")
  img2webp=("${run[@]}" "$tools_build/img2webp.exe")
  webpinfo=("${run[@]}" "$tools_build/webpinfo.exe")
else
  build=$lumivane_build_root/build-bench
  cmake -S "$lumivane_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIVANE_BENCH=ON \
    -DLUMIVANE_BUILD_TESTS=OFF >/dev/null
  ninja -C "$build" -j "$lumivane_jobs" lumivane lumivane_plugin >/dev/null
  lumivane=("$build/bin/lumivane")
  cwebp=(cwebp)
  dwebp=(dwebp)
  img2webp=(img2webp)
  webpinfo=(webpinfo)
fi

cd "$work"
echo "making the inputs in $work" >&2
cwebp -quiet -q 95 -resize 6000 4000 "$wallpaper" -o scaled.webp
dwebp -quiet scaled.webp -o photograph.png
frames=()
for i in $(seq 0 99); do
  printf -v frame 'frame-%03d' "$i"
  cwebp -quiet -q 95 -crop $((i * 40)) $((i * 20)) 640 480 "$wallpaper" -o "$frame.webp"
  dwebp -quiet "$frame.webp" -o "$frame.png"
  frames+=("$frame.png")
done
durations=$(printf '100,%.0s' $(seq 1 100))
durations=${durations%,}
quality=75
tool_quality=$(awk -v q=$quality 'BEGIN { printf "%.4f", q * 100 / 97 }')
cwebp -quiet -q "$tool_quality" -m 4 photograph.png -o photograph.webp
# A look at a file takes milliseconds: a sample of it is 50 in a row.
cat >repeat <<'REPEAT'
#!/usr/bin/env bash
for ((i = 0; i < 50; ++i)); do "$@" >/dev/null; done
REPEAT
chmod +x repeat

# One run of a command from no output of an earlier run: wall seconds, CPU
# seconds (user and system) and peak MiB.
sample() {
  rm -rf opened ours.webp theirs.webp theirs.png
  /usr/bin/time -f '%e %U %S %M' -o measured "$@" >/dev/null 2>&1
  awk '{ print $1, $2 + $3, $4 / 1024 }' measured
}

# The median of each column of a file of samples.
medians() {
  local column
  for column in 1 2 3; do
    cut -d' ' -f$column "$1" | sort -g | awk '{ v[NR] = $1 } END { printf "%s ", v[int((NR + 1) / 2)] }'
  done
  echo
}

# One row: the work, the tool, the goals, then our command and the tool's,
# separated by --.
row() {
  local work=$1 tool=$2 time_goal=$3 memory_goal=$4
  shift 4
  local ours=() theirs=()
  while [[ $1 != -- ]]; do
    ours+=("$1")
    shift
  done
  shift
  theirs=("$@")
  # Taken in turn, so that a change in the machine's load meets both alike.
  local i
  : >ours.samples
  : >theirs.samples
  for ((i = 0; i < runs; ++i)); do
    sample "${ours[@]}" >>ours.samples
    sample "${theirs[@]}" >>theirs.samples
  done
  read -r our_time our_cpu our_memory < <(medians ours.samples)
  read -r their_time their_cpu their_memory < <(medians theirs.samples)
  awk -v w="$work" -v tool="$tool" -v ot="$our_time" -v oc="$our_cpu" \
    -v om="$our_memory" -v tt="$their_time" -v tc="$their_cpu" -v tm="$their_memory" \
    -v tg="$time_goal" -v mg="$memory_goal" 'BEGIN {
    printf "| %s | %s | %.2f / %.2f | %.2f / %.2f | %.2f / %.2f (goal %s) | %.0f | %.0f | %.2f (goal %s) |\n",
      w, tool, ot, oc, tt, tc, ot / tt, oc / tc, tg, om, tm, om / tm, mg }'
}

echo "| work | tool | lumivane s, wall / CPU | tool s, wall / CPU | time ratio, wall / CPU | lumivane peak MiB | tool peak MiB | memory ratio |"
echo "| --- | --- | --- | --- | --- | --- | --- | --- |"
row "save photograph" cwebp "<= 1.03" "<= 1.35" \
  "${lumivane[@]}" save ours.webp photograph.png --quality $quality -- \
  "${cwebp[@]}" -quiet -q "$tool_quality" -m 4 photograph.png -o theirs.webp
row "save animation" img2webp "<= 1.05" "peak <= 150 MiB" \
  "${lumivane[@]}" save ours.webp "${frames[@]}" --durations "$durations" --quality $quality -- \
  "${img2webp[@]}" -lossy -q "$tool_quality" -m 4 -d 100 "${frames[@]}" -o theirs.webp
# dwebp writes PNG at libpng's default level (6) with its choice of filters,
# as `--png-level 6` does: the two files are the same bytes.
row "open photograph to PNG, dwebp's settings" dwebp "<= 1.0" "peak <= 200 MiB" \
  "${lumivane[@]}" open photograph.webp opened --png-level 6 -- \
  "${dwebp[@]}" -quiet photograph.webp -o theirs.png
row "open photograph to PNG, level 1" dwebp "-" "peak <= 200 MiB" \
  "${lumivane[@]}" open photograph.webp opened -- \
  "${dwebp[@]}" -quiet photograph.webp -o theirs.png
row "info photograph, 50 times" webpinfo "<= 2.5" "-" \
  ./repeat "${lumivane[@]}" info photograph.webp -- \
  ./repeat "${webpinfo[@]}" photograph.webp
echo
echo "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); $runs runs each, medians"
