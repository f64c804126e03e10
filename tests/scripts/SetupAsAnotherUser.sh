#!/usr/bin/env bash
# scripts/setup.sh run by an ordinary user on a machine that root has set up
# (its lock file, if any, made by root): with nothing to install it must
# succeed without root. Skipped (77) unless run as root, which can become
# another user.
#   SetupAsAnotherUser.sh SETUP.SH STEP...
set -euo pipefail
setup=$1
shift
if [[ $(id -u) -ne 0 ]] || ! command -v setpriv >/dev/null; then
  echo "skipped: needs root and setpriv"
  exit 77
fi
# A copy the other user can read, wherever the clone lies, with the helpers
# it sources.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/scripts"
cp "$setup" "$(dirname "$setup")"/{lib.sh,test.sh,processors.tsv} "$dir/scripts/"
chmod -R a+rX "$dir"
cd "$dir"
setpriv --reuid=nobody --regid=nogroup --clear-groups bash "$dir/scripts/$(basename "$setup")" "$@"
