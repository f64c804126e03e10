#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test:
#   scripts/test.sh [STEP...]     every step when none; --help prints this
#
# Steps, in the order of a whole run:
#   format      every C++ file checked against .clang-format (nothing built)
#   native      Debug build, ctest
#   windows     x64 build with mingw-w64, ctest under Wine (the module's own
#               checks among the tests: scripts/check-module.sh)
#   arm64       arm64 build with Zig's toolchain, ctest running the test
#               programs under the arm64 Wine in an emulated arm64 Debian root
#               (made once, then cached), the module's checks as for x64
#   sanitize    the native tests again, everything built with address and
#               undefined-behaviour sanitizers; any finding fails the run
#   threads     the unit tests built with ThreadSanitizer (clang), the preview
#               jobs' table test many times over; any finding fails the run
#   fuzz        the libFuzzer targets (clang), each run for a bounded time
#               from seeds of the corpus, the reference tools and
#               fuzz/regressions/, with a fixed printed seed
#   package     scripts/package.sh, then each zip checked and its module
#               loaded under its processor's Wine for an open and a save, the
#               installer installed, upgraded, refused and removed under Wine,
#               and the packages built again to show the same bytes
# Only the steps named are set up and run. Every step runs even when an
# earlier one failed; the run fails when any step failed. Build folders:
# build-<step>. Every build treats warnings of our own code as errors
# (LUMIVANE_WERROR). A new step is a function step_<name> and an entry in
# `steps`.
#
# Variables that the scripts read (default after the colon):
#   LUMIVANE_JOBS              parallel jobs of every build and ctest: nproc
#   LUMIVANE_BUILD_ROOT        the folder of the build folders: the clone
#   LUMIVANE_CACHE_DIR         the Zig toolchain, the Windows libwebp builds
#                              and the arm64 root: $XDG_CACHE_HOME/lumivane,
#                              else ~/.cache/lumivane
#   LUMIVANE_CORPUS            other projects' WebP files for the tests and
#                              the fuzz seeds: ../shared/corpus beside the clone
#   LUMIVANE_X64_WEBP_PREFIX   the Windows libwebp of each processor: built by
#   LUMIVANE_ARM64_WEBP_PREFIX   scripts/build-libwebp-windows.sh, then cached
#   LUMIVANE_X64_PNG_PREFIX    the Windows libpng and zlib of each processor:
#   LUMIVANE_ARM64_PNG_PREFIX    built by scripts/build-libpng-windows.sh, then
#                                cached
#   LUMIVANE_ZIG_DIR           the Zig toolchain's wrappers, for a configure by
#                              hand: none (scripts/install-zig.sh prints it)
#   LUMIVANE_WERROR            warnings as errors in scripts/package.sh: OFF
#                              (this script sets ON)
#   LUMIVANE_DIST_DIR          where scripts/package.sh writes the zips: dist/
#   LUMIVANE_FUZZ_SECONDS      how long each fuzz target runs: 60
#   LUMIVANE_FUZZ_SEED         the seed of the fuzz run: 1
#   LUMIVANE_FUZZ_WORK         the fuzz targets' findings and logs:
#                              build-fuzz/fuzz-work
#   LUMIVANE_WINE              the Wine program: /usr/lib/wine/wine64
#   LUMIVANE_SCREENSHOTS       the folder that the Windows tests write the
#                              pictures of the documentation into: none
# and those that the scripts and CTest set for the programs they run:
#   LUMIVANE_MODULE            the module that a test loads
#   LUMIVANE_WINE_STATE        the Wine prefix and display that the runs of
#                              one ctest share: none (a fresh one per run)
#   LUMIVANE_WINE_ROOT         the arm64 root whose Wine runs the program:
#                              none (the machine's Wine)
#   LUMIVANE_SANITIZED         set in a sanitizer build: the command-line
#                              checks skip the memory limit
#   LUMIVANE_ENTER_BINDS       the folders scripts/arm64-enter.sh mounts
#   LUMIVANE_BENCH_PHOTO       the photograph of scripts/bench.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

steps=(format native windows arm64 sanitize threads fuzz package)

step_format() {
  # clang-format reports each file that differs and fails; the files are left
  # as they are.
  git -C "$lumivane_root" ls-files -z '*.cpp' '*.h' |
    (cd "$lumivane_root" && xargs -0 clang-format --dry-run --Werror)
}

step_native() {
  local dir=$lumivane_build_root/build-native
  # The benchmarks are built here so that they keep building; scripts/bench.sh
  # runs them.
  cmake -S "$lumivane_root" -B "$dir" -G Ninja -DLUMIVANE_WERROR=ON -DCMAKE_BUILD_TYPE=Debug -DLUMIVANE_BENCH=ON
  ninja -C "$dir" -j "$lumivane_jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$lumivane_jobs" --timeout 600
}

# Builds for the processor $1 in the folder $2 and runs its tests; the module
# checks are among them.
windows_step() {
  local dir=$2
  bash "$lumivane_root/scripts/configure-windows.sh" "$1" "$dir" -DLUMIVANE_WERROR=ON
  ninja -C "$dir" -j "$lumivane_jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$lumivane_jobs" --timeout 1200
}

step_windows() {
  windows_step x64 "$lumivane_build_root/build-windows"
}

step_arm64() {
  # The root the tests run in: made once (debootstrap), then cached.
  echo "arm64 root: $(bash "$lumivane_root/scripts/arm64-root.sh" | tail -n 1)"
  windows_step arm64 "$lumivane_build_root/build-arm64"
}

# Findings fail the run: ASan and LSan stop at the first, UBSan (built not to
# recover) too, each with a stack.
sanitizer_environment=(
  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
)

step_sanitize() {
  local dir=$lumivane_build_root/build-sanitize
  local flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  # gcc links its shared sanitizer runtimes into the programs and the module
  # alike, so the module that the tests load shares the programs' runtime.
  cmake -S "$lumivane_root" -B "$dir" -G Ninja -DLUMIVANE_WERROR=ON -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
  env "${sanitizer_environment[@]}" ninja -C "$dir" -j "$lumivane_jobs"
  env "${sanitizer_environment[@]}" ctest --test-dir "$dir" --output-on-failure -j "$lumivane_jobs" --timeout 1200
}

step_threads() {
  local dir=$lumivane_build_root/build-threads
  local flags="-fsanitize=thread -fno-omit-frame-pointer"
  cmake -S "$lumivane_root" -B "$dir" -G Ninja -DLUMIVANE_WERROR=ON -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
  ninja -C "$dir" -j "$lumivane_jobs" lumivane_unit_tests
  # The preview's worker and the thread that hands it jobs are the module's
  # only two threads; the table test runs again and again so that they meet in
  # many orders.
  local run=(env TSAN_OPTIONS=halt_on_error=1 "LUMIVANE_MODULE=$dir/bin/Lumivane.so"
             "$dir/bin/lumivane_unit_tests" --gtest_brief=1)
  "${run[@]}"
  "${run[@]}" --gtest_filter='PreviewJobs.*' --gtest_repeat=200
}

step_fuzz() {
  local dir=$lumivane_build_root/build-fuzz
  cmake -S "$lumivane_root" -B "$dir" -G Ninja -DLUMIVANE_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DLUMIVANE_FUZZ=ON -DLUMIVANE_BUILD_TESTS=OFF
  ninja -C "$dir" -j "$lumivane_jobs"
  bash "$lumivane_root/scripts/fuzz.sh" "$dir" "${LUMIVANE_FUZZ_SECONDS:-60}"
}

step_package() {
  LUMIVANE_WERROR=ON bash "$lumivane_root/scripts/package.sh"
  local processor zip checks=()
  for processor in "${lumivane_processors[@]}"; do
    zip=$(find "$lumivane_root/dist" -maxdepth 1 -name "Lumivane-*-windows-$processor.zip" | sort -V | tail -n 1)
    checks+=("$zip" "$lumivane_build_root/build-package-$processor/bin/lumivane.exe")
  done
  LUMIVANE_WERROR=ON bash "$lumivane_root/scripts/check-package.sh" "${checks[@]}"
}

case ${1:-} in
  --help | -h)
    usage
    exit 0
    ;;
esac
if [[ $# -gt 0 ]]; then
  for step in "$@"; do
    if ! declare -F "step_$step" >/dev/null; then
      echo "test.sh: no step '$step'" >&2
      usage >&2
      exit 2
    fi
  done
  steps=("$@")
fi

echo "==> setup"
bash "$lumivane_root/scripts/setup.sh" "${steps[@]}"
tools="$(cmake --version | head -n 1); $(g++ --version | head -n 1)"
tools+="; libwebp-dev $(dpkg-query -W -f '${Version}' libwebp-dev)"
# The Windows libwebp and libpng of each processor that the steps build for,
# made once here: the steps, scripts/package.sh and check-package.sh take
# them from the environment.
declare -A windows_build=()
for step in "${steps[@]}"; do
  case $step in
    windows) windows_build[x64]=1 ;;
    arm64) windows_build[arm64]=1 ;;
    package) windows_build[x64]=1 windows_build[arm64]=1 ;;
  esac
done
for processor in "${lumivane_processors[@]}"; do
  [[ -n ${windows_build[$processor]:-} ]] || continue
  for library in webp png; do
    prefix=$(windows_library_prefix "$library" "$processor")
    export "LUMIVANE_${processor^^}_${library^^}_PREFIX=$prefix"
    echo "lib$library for Windows $processor: $prefix"
  done
done
if [[ -n ${windows_build[x64]:-} ]]; then
  tools+="; $(x86_64-w64-mingw32-g++-posix --version | head -n 1)"
  tools+="; $(clang --version | head -n 1)"
  tools+="; $(/usr/lib/wine/wine64 --version)"
fi
if [[ -n ${windows_build[arm64]:-} ]]; then
  zig_dir=$(bash "$lumivane_root/scripts/install-zig.sh" | tail -n 1)
  tools+="; zig $("$zig_dir/zig" version) ($("$zig_dir/aarch64-windows-gnu-c++" --version | head -n 1))"
fi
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
