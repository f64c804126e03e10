#!/usr/bin/env bash
# `scripts/test.sh --help` names every LUMIVANE_* variable that a script
# expands, a program reads from its environment or a CMake file takes from
# the environment, and no other.
#   HelpListsEveryVariable.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
help=$(bash "$source_dir/scripts/test.sh" --help)
read_variables=$(
  cd "$source_dir"
  {
    grep -rhoE '\$\{?LUMIVANE_[A-Z0-9_]+' --include='*.sh' scripts tests .ci
    grep -rhoE 'getenv\("LUMIVANE_[A-Z0-9_]+' --include='*.cpp' --include='*.h' --exclude-dir='build*' .
    grep -rhoE 'environ(\.get\(|\[)"LUMIVANE_[A-Z0-9_]+' --include='*.py' --exclude-dir='build*' .
    grep -rhoE 'ENV\{LUMIVANE_[A-Z0-9_]+' --include='*.cmake' --include=CMakeLists.txt --exclude-dir='build*' .
  } | grep -oE 'LUMIVANE_[A-Z0-9_]+' | sort -u
)
listed_variables=$(grep -oE '^ +LUMIVANE_[A-Z0-9_]+' <<<"$help" | tr -d ' ' | sort -u)
differ=0
for variable in $(comm -23 <(echo "$read_variables") <(echo "$listed_variables")); do
  echo "scripts/test.sh --help does not list $variable"
  differ=1
done
for variable in $(comm -13 <(echo "$read_variables") <(echo "$listed_variables")); do
  echo "scripts/test.sh --help lists $variable, which nothing reads"
  differ=1
done
exit "$differ"
