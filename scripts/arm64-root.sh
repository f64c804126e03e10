#!/usr/bin/env bash
# Makes the arm64 Debian 12 root in which the ARM64 programs of the Windows
# build run under the arm64 Wine, emulated by qemu-user, and prints the root's
# folder on its last line.
#
# The root is made once with debootstrap (a few minutes) and cached in the
# cache folder (scripts/lib.sh) as arm64-root-<key>, the key being a
# hash of the suite, the mirror and the package list below: changing the list
# makes a new root. It is made in a temporary folder and renamed into place,
# so concurrent runs never use a half-made root. Every run first makes sure
# that the kernel runs aarch64 programs through qemu (binfmt_misc), which is
# left registered: it changes nothing for x86-64 programs.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

suite=bookworm
# Wine and what it loads for windows and text (the x86-64 Wine gets the same
# from its recommended packages).
packages=(wine64 libwine wine fonts-wine libxrender1 libxrandr2 libxi6 libxcursor1 libxfixes3
          libxcomposite1 libxinerama1)

[[ $(id -u) -eq 0 ]] || fail "needs root (binfmt_misc, debootstrap, chroot)"

# qemu-user-static registers its interpreters with the F flag: the kernel
# opens them now, so they work inside the root without a copy there.
binfmt=/proc/sys/fs/binfmt_misc
if [[ ! -e $binfmt/register ]]; then
  mount -t binfmt_misc binfmt_misc "$binfmt" || fail "cannot mount $binfmt"
fi
if [[ ! -e $binfmt/qemu-aarch64 ]]; then
  update-binfmts --enable qemu-aarch64 || fail "cannot register qemu-aarch64 (qemu-user-static)"
fi

# The first URI of the machine's own apt sources (deb822 or one-line format).
mirror=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)
if [[ -z $mirror ]]; then
  mirror=$(sed -n 's/^deb  *\(\[[^]]*\]  *\)\{0,1\}\([^ ]*\).*/\2/p' /etc/apt/sources.list | head -n 1)
fi
[[ -n $mirror ]] || fail "no apt source to take the mirror from"

key=$(printf '%s\n' "$suite" "$mirror" "${packages[@]}" | sha256sum | cut -c1-12)
root="$lumivane_cache_dir/arm64-root-$key"
if [[ -x $root/usr/bin/wine ]]; then
  echo "$root"
  exit 0
fi

mkdir -p "$lumivane_cache_dir"
work=$(mktemp -d "$lumivane_cache_dir/.arm64-root.XXXXXX")
# debootstrap mounts /proc (and more) into the root it makes; a failed run may
# leave them, and a root is never removed while something is mounted in it.
remove_work() {
  local mount
  for mount in $(awk -v r="$work/" 'index($2, r) == 1 { print $2 }' /proc/mounts | sort -r); do
    umount -l "$mount" || true
  done
  if awk -v r="$work/" 'index($2, r) == 1 { found = 1 } END { exit !found }' /proc/mounts; then
    echo "arm64-root: $work still has mounts; left in place" >&2
  else
    rm -rf "$work"
  fi
}
trap remove_work EXIT

include=$(
  IFS=,
  echo "${packages[*]}"
)
echo "arm64-root: debootstrap $suite for arm64 from $mirror (a few minutes)" >&2
if ! debootstrap --arch=arm64 --variant=minbase --include="$include" "$suite" "$work/root" \
  "$mirror" >"$work/debootstrap.log" 2>&1; then
  tail -n 30 "$work/debootstrap.log" >&2
  [[ -f $work/root/debootstrap/debootstrap.log ]] && tail -n 30 "$work/root/debootstrap/debootstrap.log" >&2
  fail "debootstrap failed"
fi
# The package cache is of no further use.
rm -rf "$work/root/var/cache/apt/archives/"*.deb
[[ -x $work/root/usr/bin/wine ]] || fail "the root has no wine"

install_into_place "$work/root" "$root" usr/bin/wine
echo "$root"
