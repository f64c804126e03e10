#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test:
#   format      every C++ file checked against .clang-format (nothing built)
#   native      Debug build, ctest
#   windows     x86-64 build with mingw-w64, ctest under Wine
#   arm64       every module source compiled to Windows ARM64 objects
#   sanitize    the native tests again, everything built with address and
#               undefined-behaviour sanitizers; any finding fails the run
#   fuzz        the libFuzzer targets (clang), each run for a bounded time
#               from seeds of the corpus, the reference tools and
#               fuzz/regressions/, with a fixed printed seed
#   package     scripts/package.sh, then the x64 zip checked and its module
#               loaded under Wine for an open and a save, and the packages
#               built again to show the same bytes
# `scripts/test.sh STEP...` runs only the steps named, and sets up only what
# those steps need.
# Every step runs even when an earlier one failed; the run fails when any
# step failed. Build folders: build-<step> in the tree (LUMIVANE_BUILD_ROOT
# moves them). Every build treats warnings of our own code as errors
# (LUMIVANE_WERROR). A new step is a function step_<name> and an entry in
# `steps`.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_root=${LUMIVANE_BUILD_ROOT:-$root}
jobs=${LUMIVANE_JOBS:-$(nproc)}

steps=(format native windows arm64 sanitize fuzz package)

step_format() {
  # clang-format reports each file that differs and fails; the files are left
  # as they are.
  git -C "$root" ls-files -z '*.cpp' '*.h' | (cd "$root" && xargs -0 clang-format --dry-run --Werror)
}

step_native() {
  local dir=$build_root/build-native
  # The benchmarks are built here so that they keep building; scripts/bench.sh
  # runs them.
  cmake -S "$root" -B "$dir" -G Ninja -DLUMIVANE_WERROR=ON -DCMAKE_BUILD_TYPE=Debug -DLUMIVANE_BENCH=ON
  ninja -C "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

step_windows() {
  local dir=$build_root/build-windows
  cmake -S "$root" -B "$dir" -G Ninja -DLUMIVANE_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" \
    -DLUMIVANE_WEBP_PREFIX="$webp_prefix"
  ninja -C "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 1200
}

step_arm64() {
  local dir=$build_root/build-arm64
  cmake -S "$root" -B "$dir" -G Ninja -DLUMIVANE_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/clang-aarch64-windows.cmake" \
    -DLUMIVANE_WEBP_PREFIX="$webp_prefix"
  ninja -C "$dir" -j "$jobs"
  # The resources carry the ARM64 property list, whose entry point has the key
  # 'wa64' (stored reversed after the vendor code, "MIB846aw").
  python3 - "$dir/resources/arm64/LumivanePIPL.bin" "$dir/resources/LumivaneResources-arm64.o" <<'CHECK'
import sys
pipl, resources = (open(path, "rb").read() for path in sys.argv[1:])
sys.exit(0 if b"MIB846aw" in pipl and pipl in resources else "ARM64 resources lack the 'wa64' list")
CHECK
  local objects count=0 wrong=0 object
  # The configure lists every object of the set, resources included.
  objects=$(cat "$dir/lumivane_arm64_objects.txt")
  for object in $objects; do
    count=$((count + 1))
    if ! file -b "$object" | grep -q '^Aarch64 COFF'; then
      echo "not an ARM64 COFF object: $object ($(file -b "$object"))"
      wrong=$((wrong + 1))
    fi
  done
  echo "ARM64: $count objects, $wrong of another kind"
  [[ $count -gt 0 && $wrong -eq 0 ]]
}

# Findings fail the run: ASan and LSan stop at the first, UBSan (built not to
# recover) too, each with a stack.
sanitizer_environment=(
  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
)

step_sanitize() {
  local dir=$build_root/build-sanitize
  local flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  # gcc links its shared sanitizer runtimes into the programs and the module
  # alike, so the module that the tests load shares the programs' runtime.
  cmake -S "$root" -B "$dir" -G Ninja -DLUMIVANE_WERROR=ON -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
  env "${sanitizer_environment[@]}" ninja -C "$dir" -j "$jobs"
  env "${sanitizer_environment[@]}" ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 1200
}

step_fuzz() {
  local dir=$build_root/build-fuzz
  cmake -S "$root" -B "$dir" -G Ninja -DLUMIVANE_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DLUMIVANE_FUZZ=ON -DLUMIVANE_BUILD_TESTS=OFF
  ninja -C "$dir" -j "$jobs"
  bash "$root/scripts/fuzz.sh" "$dir" "${LUMIVANE_FUZZ_SECONDS:-60}"
}

step_package() {
  LUMIVANE_WERROR=ON LUMIVANE_WEBP_PREFIX=$webp_prefix bash "$root/scripts/package.sh"
  local zip
  zip=$(find "$root/dist" -maxdepth 1 -name 'Lumivane-*-windows-x64.zip' | sort -V | tail -n 1)
  LUMIVANE_WERROR=ON LUMIVANE_WEBP_PREFIX=$webp_prefix \
    bash "$root/scripts/check-package.sh" "$zip" "$build_root/build-package-x64/bin/lumivane.exe"
}

if [[ $# -gt 0 ]]; then
  for step in "$@"; do
    if ! declare -F "step_$step" >/dev/null; then
      echo "test.sh: no step '$step' (steps: ${steps[*]})" >&2
      exit 2
    fi
  done
  steps=("$@")
fi

echo "==> setup"
bash "$root/scripts/setup.sh" "${steps[@]}"
tools="$(cmake --version | head -n 1); $(g++ --version | head -n 1)"
tools+="; libwebp-dev $(dpkg-query -W -f '${Version}' libwebp-dev)"
webp_prefix=
for step in "${steps[@]}"; do
  case $step in
    windows | arm64 | package)
      webp_prefix=$(bash "$root/scripts/build-libwebp-windows.sh" | tail -n 1)
      echo "libwebp for Windows: $webp_prefix"
      tools+="; $(x86_64-w64-mingw32-g++-posix --version | head -n 1)"
      tools+="; $(clang --version | head -n 1)"
      break
      ;;
  esac
done
for step in "${steps[@]}"; do
  case $step in
    windows | package)
      tools+="; $(/usr/lib/wine/wine64 --version)"
      break
      ;;
  esac
done
echo "tools: $tools"

declare -A outcome seconds
for step in "${steps[@]}"; do
  echo
  echo "==> $step"
  start=$SECONDS
  # Not as an if condition: bash ignores errexit inside one, even when the
  # subshell sets it again.
  set +e
  (
    set -euo pipefail
    "step_$step"
  )
  status=$?
  set -e
  if [[ $status -eq 0 ]]; then
    outcome[$step]=passed
  else
    outcome[$step]=FAILED
  fi
  seconds[$step]=$((SECONDS - start))
done

echo
echo "==> summary"
failed=0
for step in "${steps[@]}"; do
  printf '  %-12s %-7s %5ss\n' "$step" "${outcome[$step]}" "${seconds[$step]}"
  [[ ${outcome[$step]} == passed ]] || failed=1
done
exit "$failed"
