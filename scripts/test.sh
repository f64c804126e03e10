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
#               installer installed, upgraded, refused, taken through its
#               pages and removed under Wine,
#               and the packages built again to show the same bytes
# Only the steps named are set up and run. Every step runs even when an
# earlier one failed; the run fails when any step failed. Build folders:
# build-<step>. Every build treats warnings of our own code as errors
# (LUMIVANE_WERROR). A step is a function step_<name> with the array
# packages_<name> beside it (the Debian packages it needs, which
# scripts/setup.sh installs); the steps of a whole run are listed in `steps`.
# The steps demo and bench are not part of it: they run scripts/demo.sh and
# scripts/bench.sh, which set up through them too.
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
#   LUMIVANE_SIGN_PKCS12       the certificate (a PKCS#12 file) that
#                              scripts/package.sh signs the modules, the
#                              installer and its uninstaller with: none
#                              (unsigned)
#   LUMIVANE_SIGN_PASSWORD_FILE  the file holding its password: none
#   LUMIVANE_SIGN_TIMESTAMP    the timestamp server of the signatures: none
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
#   LUMIVANE_WINE_SCREEN       the screen of a Wine display that a run makes
#                              for itself: 1280x1024
#   LUMIVANE_WINE_DPI          the DPI of a Wine prefix that a run makes for
#                              itself: 96
#   LUMIVANE_SANITIZED         set in a sanitizer build: the command-line
#                              checks skip the memory limit
#   LUMIVANE_ENTER_BINDS       the folders scripts/arm64-enter.sh mounts
#   LUMIVANE_BENCH_PHOTO       the photograph of scripts/bench.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

steps=(format native windows arm64 sanitize threads fuzz package)

# What every build of ours needs: the module, the hosts, the tests and their
# reference tools, the generated resources (Python's tomllib) and the sample
# pictures; libpng for the hosts' PNG files.
packages_base=(cmake ninja-build g++ pkg-config libwebp-dev webp libgtest-dev libstb-dev libpng-dev
               libcli11-dev nlohmann-json3-dev python3 file git ca-certificates)
# What the builds for the processors of STEP need (processors.tsv).
processor_packages() {  # processor_packages STEP
  local processor
  for processor in $(processors_of_step "$1"); do
    processor_field "$processor" packages
  done
}

packages_format=(clang-format git)
step_format() {
  # clang-format reports each file that differs and fails; the files are left
  # as they are.
  git -C "$lumivane_root" ls-files -z '*.cpp' '*.h' |
    (cd "$lumivane_root" && xargs -0 clang-format --dry-run --Werror)
}

packages_native=("${packages_base[@]}" libbenchmark-dev)
step_native() {
  local dir=$lumivane_build_root/build-native
  # The benchmarks are built here so that they keep building; scripts/bench.sh
  # runs them.
  cmake -S "$lumivane_root" -B "$dir" -G Ninja -DLUMIVANE_WERROR=ON -DCMAKE_BUILD_TYPE=Debug -DLUMIVANE_BENCH=ON
  ninja -C "$dir" -j "$lumivane_jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$lumivane_jobs" --timeout 600
}

# Builds for the processor whose step is $1 in build-$1 and runs its tests;
# the module checks are among them. A processor whose programs run in a
# system of their own (its root in processors.tsv) has it made first (once,
# then cached).
windows_step() {
  local processor dir=$lumivane_build_root/build-$1 root
  processor=$(processors_of_step "$1")
  root=$(processor_field "$processor" root)
  [[ -z $root ]] || echo "$processor root: $(bash "$root" | tail -n 1)"
  bash "$lumivane_root/scripts/configure-windows.sh" "$processor" "$dir" -DLUMIVANE_WERROR=ON
  ninja -C "$dir" -j "$lumivane_jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$lumivane_jobs" --timeout 1200
}

mapfile -t packages_windows < <(printf '%s\n' "${packages_base[@]}" $(processor_packages windows))
step_windows() { windows_step windows; }

mapfile -t packages_arm64 < <(printf '%s\n' "${packages_base[@]}" $(processor_packages arm64))
step_arm64() { windows_step arm64; }

# Findings fail the run: ASan and LSan stop at the first, UBSan (built not to
# recover) too, each with a stack.
sanitizer_environment=(
  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
)

packages_sanitize=("${packages_base[@]}")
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

packages_threads=("${packages_base[@]}" clang libclang-rt-14-dev)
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

packages_fuzz=("${packages_base[@]}" clang libclang-rt-14-dev)
step_fuzz() {
  local dir=$lumivane_build_root/build-fuzz
  cmake -S "$lumivane_root" -B "$dir" -G Ninja -DLUMIVANE_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DLUMIVANE_FUZZ=ON -DLUMIVANE_BUILD_TESTS=OFF
  ninja -C "$dir" -j "$lumivane_jobs"
  bash "$lumivane_root/scripts/fuzz.sh" "$dir" "${LUMIVANE_FUZZ_SECONDS:-60}"
}

# The guide's page is rendered with python3-markdown; openssl makes the
# check's throwaway certificate, osslsigncode signs and verifies.
mapfile -t packages_package < <(printf '%s\n' "${packages_base[@]}" $(processor_packages package) \
  jq unzip nsis python3-markdown osslsigncode openssl)
step_package() {
  LUMIVANE_WERROR=ON bash "$lumivane_root/scripts/package.sh"
  local processor zip checks=()
  for processor in "${lumivane_processors[@]}"; do
    zip=$(find "$lumivane_root/dist" -maxdepth 1 -name "Lumivane-*-windows-$processor.zip" | sort -V | tail -n 1)
    checks+=("$zip" "$lumivane_build_root/build-package-$processor/bin/lumivane.exe")
  done
  LUMIVANE_WERROR=ON bash "$lumivane_root/scripts/check-package.sh" "${checks[@]}"
}

# Outside the whole run: the README's demo and the benchmarks.
packages_demo=("${packages_base[@]}" jq)
step_demo() { bash "$lumivane_root/scripts/demo.sh"; }

packages_bench=("${packages_base[@]}" libbenchmark-dev mate-backgrounds time)
step_bench() { bash "$lumivane_root/scripts/bench.sh"; }

# scripts/setup.sh sources this file for the steps' packages; only a run of
# its own goes on from here.
[[ ${BASH_SOURCE[0]} == "$0" ]] || return 0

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
# them from the environment. (Each build's configure names its compilers.)
mapfile -t windows_build < <(for step in "${steps[@]}"; do processors_of_step "$step"; done | sort -u)
for processor in "${windows_build[@]}"; do
  for library in webp png; do
    prefix=$(windows_library_prefix "$library" "$processor")
    export "LUMIVANE_${processor^^}_${library^^}_PREFIX=$prefix"
    echo "lib$library for Windows $processor: $prefix"
  done
done
[[ ${#windows_build[@]} -eq 0 ]] || tools+="; $("${LUMIVANE_WINE:-/usr/lib/wine/wine64}" --version)"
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
