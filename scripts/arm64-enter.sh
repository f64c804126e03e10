#!/usr/bin/env bash
# Runs a command inside the arm64 root that scripts/arm64-root.sh made, in the
# current folder, with the caller's environment:
#   scripts/arm64-enter.sh ROOT COMMAND [ARGS...]
# The command sees /proc, /dev, the temporary folder (where the X display's
# socket is) and the folder that holds this repository (its build folders, and
# the corpus beside it, also through a link) at the same paths as outside, so
# that Z:/... paths mean the same to a Windows program on either side;
# LUMIVANE_BUILD_ROOT and LUMIVANE_CORPUS are mounted too when they are set. The mounts live in a
# mount namespace of the command's own: they are never seen outside it, go
# away with its last process (a Wine server too), and so never hold the
# cached root or anything below it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

if [[ ${1:-} == --inside ]]; then
  shift
  root=$1
  shift
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  # An empty entry is skipped; a folder named twice is mounted once.
  declare -A mounted=()
  IFS=: read -r -a paths <<<"$LUMIVANE_ENTER_BINDS"
  for path in "${paths[@]}"; do
    [[ -n $path && -d $path && -z ${mounted[$path]:-} ]] || continue
    mkdir -p "$root$path"
    mount --bind "$path" "$root$path"
    mounted[$path]=1
  done
  unset LUMIVANE_ENTER_BINDS
  exec chroot "$root" /usr/bin/env -C "$PWD" "$@"
fi

[[ $# -ge 2 ]] || {
  usage 4 >&2
  exit 2
}
root=$1
shift
[[ -x $root/usr/bin/env ]] || fail "$root is not a root (scripts/arm64-root.sh makes it)"
corpus=${LUMIVANE_CORPUS:-}
repository_parent=$(dirname "$lumivane_root")
binds=("${TMPDIR:-/tmp}" /tmp "$repository_parent" "${LUMIVANE_BUILD_ROOT:-}"
       "${corpus#Z:}")
# A folder reached through a symbolic link needs its target inside too: the
# folders named, and the links beside the clone (a corpus linked in as
# ../shared). All runs that share a Wine server must see the same folders,
# since the server opens files for its programs: these do not depend on the
# test.
for path in "${binds[@]}" "$repository_parent"/*; do
  [[ -n $path && -d $path ]] || continue
  [[ $path != "$repository_parent"/* || -L $path ]] || continue
  binds+=("$(realpath "$path")")
done
LUMIVANE_ENTER_BINDS=$(
  IFS=:
  echo "${binds[*]}"
)
export LUMIVANE_ENTER_BINDS
exec unshare --mount --propagation private bash "${BASH_SOURCE[0]}" --inside "$root" "$@"
