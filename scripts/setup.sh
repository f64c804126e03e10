#!/usr/bin/env bash
# Installs what the named steps need on a fresh Debian 12 machine, and no more:
#   scripts/setup.sh [STEP...]     steps as in scripts/test.sh, plus demo, bench
#                                  and package; none: every step
# Safe to run again: with everything installed it does nothing, as any user. The Windows build of
# libwebp is not made here but by scripts/build-libwebp-windows.sh.
set -euo pipefail

# What every native build needs: the module, the hosts, the tests and their
# reference tools, the generated resources (Python's tomllib) and the sample
# pictures; libpng for the hosts' PNG files.
base=(cmake ninja-build g++ pkg-config libwebp-dev webp libgtest-dev libstb-dev libpng-dev
      libcli11-dev nlohmann-json3-dev python3 file git ca-certificates)
# The mingw-w64 compilers and the libstdc++ headers that the ARM64 objects are
# compiled against; llvm-windres for the resources; apt-get source for libwebp.
windows_toolchain=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools
                   llvm-14 clang dpkg-dev)
wine=(wine64 xvfb xauth)

packages_for() {
  case $1 in
    format) echo "clang-format git" ;;
    native) echo "${base[*]} libbenchmark-dev" ;;
    demo) echo "${base[*]} jq" ;;
    bench) echo "${base[*]} libbenchmark-dev mate-backgrounds time" ;;
    sanitize) echo "${base[*]}" ;;
    fuzz) echo "${base[*]} clang libclang-rt-14-dev" ;;
    windows) echo "${base[*]} ${windows_toolchain[*]} ${wine[*]}" ;;
    arm64) echo "${base[*]} ${windows_toolchain[*]}" ;;
    package) echo "${base[*]} ${windows_toolchain[*]} ${wine[*]} jq unzip" ;;
    *)
      echo "setup.sh: no step '$1'" >&2
      return 1
      ;;
  esac
}

steps=("$@")
[[ ${#steps[@]} -gt 0 ]] || steps=(format native windows arm64 sanitize fuzz package demo)
packages=()
for step in "${steps[@]}"; do
  list=$(packages_for "$step")
  read -r -a more <<<"$list"
  packages+=("${more[@]}")
done
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)

sudo_if_needed=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_if_needed=(sudo)
fi

# With every package in place there is nothing to do, and nothing that needs
# root or the lock: any user may run the steps of a machine set up before.
missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [[ $status == installed ]] || missing+=("$package")
done
[[ ${#missing[@]} -gt 0 ]] || exit 0

export DEBIAN_FRONTEND=noninteractive
# Set-ups of several clones on one machine take turns rather than fail on
# apt's locks; another program's apt run is waited for as well. The lock file
# is made writable by everyone and opened for reading, which is all flock
# needs: whoever made it first, any later user can take it (the folder is
# sticky, so nobody else can remove it).
lock=/var/lock/lumivane-setup.lock
if [[ -w /var/lock ]]; then
  [[ -e $lock ]] || (umask 000 && : >>"$lock")
  exec 9<"$lock"
  flock 9
fi
apt_wait=(-o DPkg::Lock::Timeout=600)
"${sudo_if_needed[@]}" apt-get "${apt_wait[@]}" update
"${sudo_if_needed[@]}" apt-get "${apt_wait[@]}" install -y "${packages[@]}"
