#!/usr/bin/env bash
# scripts/wine-run.sh for ARM64 programs: the same commands and options, with
# every Wine command run by the arm64 Wine of the cached arm64 root
# (scripts/arm64-root.sh, made first if it is missing) under qemu-user.
# CTest runs the ARM64 test programs through it: it is the runner of arm64 in
# scripts/processors.tsv.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

LUMIVANE_WINE_ROOT=$(bash "$lumivane_root/scripts/arm64-root.sh" | tail -n 1)
export LUMIVANE_WINE_ROOT
exec bash "$lumivane_root/scripts/wine-run.sh" "$@"
