#!/usr/bin/env bash
# Checks a Windows module, Lumivane.8bi, as built for the processor NAME
# (scripts/processors.tsv):
#   scripts/check-module.sh NAME MODULE [CHECK...]      every check when none
#   processor      `file` calls it a PE32+ DLL of the processor's machine
#   property-list  it carries the property list that resources/PluginResources.toml
#                  gives the processor, whose entry point has the processor's key
#   exports        it exports PluginMain and the three dialog procedures, no more
#   imports        it imports from Windows' own DLLs only, so that it loads on a
#                  machine with nothing else installed
#   stripped       it has no symbol table (a Release build)
#   link-time      its PE header carries no link time, so that two builds of a
#                  tree are the same bytes
# Each Windows build runs each check as a CTest test (module_<check>), and
# scripts/check-package.sh runs them all on each packaged module. LLVM's
# readers (llvm-14) read the modules of both processors alike.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

[[ $# -ge 2 ]] || {
  usage >&2
  exit 2
}
processor=$1
module=$2
shift 2
checks=("$@")
[[ ${#checks[@]} -gt 0 ]] || checks=(processor property-list exports imports stripped link-time)
[[ -f $module ]] || fail "no module $module"

check_processor() {
  local machine description
  machine=$(processor_field "$processor" machine)
  description=$(file -b "$module")
  grep -q "^PE32+ executable (DLL).* $machine\b" <<<"$description" ||
    fail "$module is not an $processor DLL: $description"
}

check_property_list() {
  python3 - "$lumivane_root/resources" "$processor" "$module" <<'CHECK'
import sys, tomllib
resources, processor, module = sys.argv[1:]
sys.path.insert(0, resources)
from generate_plugin_resources import four_cc, property_list
with open(f"{resources}/PluginResources.toml", "rb") as source:
    table = tomllib.load(source)["property_list"]
entry_point = next(p["key"] for p in table["property"] if isinstance(p["key"], dict))
# A property starts with the vendor's code and its key, each stored reversed.
key = four_cc(table["vendor"]) + four_cc(entry_point[processor])
pipl = property_list(table, processor)
if key not in pipl or pipl not in open(module, "rb").read():
    sys.exit(f"check-module: {module} lacks the {processor} property list (entry point "
             f"'{entry_point[processor]}')")
CHECK
}

check_exports() {
  local exports
  # The entries below the heading "Ordinal RVA Name" read "   1   0x2260  Name".
  exports=$(llvm-objdump-14 -p "$module" |
    awk '/^Export Table:/ { table = 1 } table && /Ordinal +RVA +Name/ { names = 1; next }
         names && NF == 3 && $2 ~ /^0x/ { print $3; next } names { exit }' | sort | xargs)
  [[ $exports == "AboutBoxProc GenericProc PluginMain WindowProc" ]] ||
    fail "$module exports '$exports', not AboutBoxProc GenericProc PluginMain WindowProc"
}

check_imports() {
  local dlls dll
  dlls=$(llvm-objdump-14 -p "$module" | sed -n 's/^ *DLL Name: //p' | tr 'A-Z' 'a-z')
  [[ -n $dlls ]] || fail "$module imports nothing that llvm-objdump finds"
  for dll in $dlls; do
    case $dll in
      kernel32.dll | user32.dll | gdi32.dll | comctl32.dll | msvcrt.dll | advapi32.dll | \
        shell32.dll | ole32.dll) ;;
      *) fail "$module imports from $dll, which is not one of Windows' own DLLs" ;;
    esac
  done
}

check_stripped() {
  llvm-readobj-14 --file-headers "$module" | grep -q 'SymbolCount: 0$' ||
    fail "$module is not stripped"
}

check_link_time() {
  local stamp
  stamp=$(llvm-readobj-14 --file-headers "$module" | grep 'TimeDateStamp')
  grep -q '(0x0)$' <<<"$stamp" || fail "$module carries a link time: $stamp"
}

for check in "${checks[@]}"; do
  declare -F "check_${check//-/_}" >/dev/null || fail "no check '$check'"
  "check_${check//-/_}"
  echo "$processor module $check: ok"
done
