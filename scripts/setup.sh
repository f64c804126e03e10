#!/usr/bin/env bash
# Installs what the named steps need on a fresh Debian 12 machine, and no more:
#   scripts/setup.sh [STEP...]     steps as in scripts/test.sh (demo and bench
#                                  among them); none: every step of a whole run
# Each step's packages sit beside it in scripts/test.sh (packages_<step>), a
# processor's in its row of scripts/processors.tsv. Safe to run again: with
# everything installed it does nothing, as any user. A step that builds for a
# processor whose toolchain comes from outside Debian (the Zig toolchain of
# ARM64, with npm) also gets that toolchain, into the cache folder. The Windows
# builds of libwebp are not made here but by scripts/build-libwebp-windows.sh,
# and a processor's root by the script its row names.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/test.sh"

[[ $# -eq 0 ]] || steps=("$@")
packages=()
for step in "${steps[@]}"; do
  declare -p "packages_$step" >/dev/null 2>&1 || fail "no step '$step'"
  list="packages_$step[@]"
  packages+=("${!list}")
done
# NodeSource's nodejs carries its own npm, which Debian's would conflict with.
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u |
  if command -v npm >/dev/null; then grep -vx npm; else cat; fi)

# With every package in place there is nothing to do, and nothing that needs
# root or the lock: any user may run the steps of a machine set up before.
missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [[ $status == installed ]] || missing+=("$package")
done
# The toolchains from outside Debian of the processors that the steps build
# for, once the packages are in.
install_toolchains_if_needed() {
  local step processor
  for step in "${steps[@]}"; do
    for processor in $(processors_of_step "$step"); do
      processor_toolchain_dir "$processor" >/dev/null
    done
  done
}

if [[ ${#missing[@]} -eq 0 ]]; then
  install_toolchains_if_needed
  exit 0
fi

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
as_root apt-get "${apt_wait[@]}" update
as_root apt-get "${apt_wait[@]}" install -y "${packages[@]}"
install_toolchains_if_needed
