# The helpers that every script of this folder sources:
#   source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# It defines variables and functions only and sets no shell options.
#
# The table of processors is processors.tsv beside it: one row a processor,
# with everything that differs between them (its heading line names the
# columns; processor_field reads one).

lumivane_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The Zig toolchain, the Windows builds of libwebp and the arm64 root, each made
# once and kept under a name that changes with what it was made from.
lumivane_cache_dir=${LUMIVANE_CACHE_DIR:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/lumivane}
# Where the build-<name> folders go.
lumivane_build_root=${LUMIVANE_BUILD_ROOT:-$lumivane_root}
lumivane_jobs=${LUMIVANE_JOBS:-$(nproc)}
mapfile -t lumivane_processors < <(grep -v '^#' "$lumivane_root/scripts/processors.tsv" | cut -f1)

# Prints "<script>: MESSAGE" on stderr and ends the script with status 1.
fail() {
  echo "$(basename "$0" .sh): $*" >&2
  exit 1
}

# Prints the script's usage: its opening comment from the second line to the
# line LAST (the whole comment when none), without the comment signs.
usage() {  # usage [LAST]
  sed -n "2,${1:-\$}p" "$0" | sed -n '/^#/!q; s/^# \{0,1\}//p'
}

# Runs a command as root: as it is when we are root, else through sudo.
as_root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  else
    sudo "$@"
  fi
}

# The start of a build into the cache: when DEST already holds MARKER (a path
# relative to DEST that a whole one has), prints DEST and ends the script;
# otherwise sets `work` to a fresh folder in the cache, removed when the
# script ends, for the build and its install, which install_into_place then
# moves to DEST.
start_cached_build() {  # start_cached_build DEST MARKER
  if [[ -f $1/$2 ]]; then
    echo "$1"
    exit 0
  fi
  mkdir -p "$lumivane_cache_dir"
  work=$(mktemp -d "$lumivane_cache_dir/.$(basename "$1").XXXXXX")
  trap 'rm -rf "$work"' EXIT
}

# Moves the folder WORK to DEST in one rename, so that runs side by side never
# see a half-made DEST. When another run got there first, its DEST is as good
# as ours if it holds MARKER (a path relative to DEST that a whole one has).
install_into_place() {  # install_into_place WORK DEST MARKER
  mv -T "$1" "$2" 2>/dev/null || [[ -e $2/$3 ]] || fail "could not install into $2"
}

# Prints the COLUMN of the processor NAME (the columns are named in the
# table's heading line); the paths of toolchain, runner, toolchain_dir and
# root are absolute, and "-" prints nothing.
processor_field() {  # processor_field NAME COLUMN
  local table=$lumivane_root/scripts/processors.tsv value
  value=$(awk -F'\t' -v name="$1" -v wanted="$2" '
    /^# name\t/ { sub(/^# /, ""); for (i = 1; i <= NF; ++i) if ($i == wanted) column = i; next }
    /^#/ { next }
    $1 == name { found = 1; if (column) print $column }
    END { if (!column) exit 2; if (!found) exit 3 }' "$table") || case $? in
    2) fail "no column '$2' in processors.tsv" ;;
    *) fail "no processor '$1' (processors: ${lumivane_processors[*]})" ;;
  esac
  [[ $value != - ]] || return 0
  case $2 in
    toolchain | runner | toolchain_dir | root) echo "$lumivane_root/$value" ;;
    *) echo "$value" ;;
  esac
}

# Prints the processors that the step STEP builds: the one whose step column
# names it, every one for the package step, none for the others.
processors_of_step() {  # processors_of_step STEP
  local processor
  for processor in "${lumivane_processors[@]}"; do
    if [[ $1 == package || $(processor_field "$processor" step) == "$1" ]]; then
      echo "$processor"
    fi
  done
}

# Prints the folder of the toolchain of processor NAME that comes from outside
# Debian (installed first when it is missing), or nothing when it has none.
processor_toolchain_dir() {  # processor_toolchain_dir NAME
  local installer
  installer=$(processor_field "$1" toolchain_dir)
  [[ -z $installer ]] || bash "$installer" | tail -n 1
}

# Sets the array toolchain_options to the CMake options of a build for the
# processor NAME: its toolchain file, and the folder of a toolchain from
# outside Debian when it has one.
set_toolchain_options() {  # set_toolchain_options NAME
  local toolchain dir
  toolchain=$(processor_field "$1" toolchain)
  toolchain_options=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
  dir=$(processor_toolchain_dir "$1")
  [[ -z $dir ]] || toolchain_options+=(-DLUMIVANE_ZIG_DIR="$dir")
}

# Prints the install prefix of the Windows build of LIBRARY (webp: libwebp;
# png: libpng with zlib) for the processor NAME: LUMIVANE_<NAME>_<LIBRARY>_PREFIX
# when it is set (LUMIVANE_X64_WEBP_PREFIX, LUMIVANE_ARM64_PNG_PREFIX...), else
# the cached build of scripts/build-lib<LIBRARY>-windows.sh, made first when
# it is missing.
windows_library_prefix() {  # windows_library_prefix LIBRARY NAME
  local variable
  variable=LUMIVANE_${2^^}_${1^^}_PREFIX
  if [[ -n ${!variable:-} ]]; then
    echo "${!variable}"
  else
    bash "$lumivane_root/scripts/build-lib$1-windows.sh" "$2" | tail -n 1
  fi
}

# The Windows libraries come from Debian's source packages, which carry
# Debian's security patches. apt-get source needs deb-src entries: this
# mirrors every deb stanza of Debian's own list (same URIs, suites,
# components and key), the security suite included, once.
# (Older images list their sources in the one-line format instead.)
add_debian_source_entries() {
  local list=/etc/apt/sources.list.d/lumivane-deb-src.sources
  [[ ! -f $list && ! -f ${list%.sources}.list ]] || return 0
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    sed -n '/^Types:/,$p' /etc/apt/sources.list.d/debian.sources |
      sed -e 's/^Types:.*/Types: deb-src/' |
      as_root tee "$list" >/dev/null
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | as_root tee "${list%.sources}.list" >/dev/null
  fi
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update >&2
}

# Prints the versions of the source package NAME that the archive lists,
# newest first.
source_versions() {  # source_versions NAME
  apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -Vru
}

# Unpacks the newest version of the source package NAME that the archive
# serves into the folder WORK, with Debian's patches applied, and prints the
# unpacked folder. (A mirror may list a version that it does not hold yet:
# then the next one is taken.)
fetch_debian_source() {  # fetch_debian_source NAME WORK
  local version log=$2/$1-source.log
  for version in $(source_versions "$1"); do
    (cd "$2" && apt-get source --only-source "$1=$version") >"$log" 2>&1 || continue
    # A missing patch would silently give upstream's unpatched code.
    if ! grep -q "applying" "$log"; then
      cat "$log" >&2
      fail "dpkg-source applied no patches to $1 $version"
    fi
    grep "applying" "$log" >&2
    echo "$1 $version" >&2
    find "$2" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n 1
    return 0
  done
  cat "$log" >&2
  fail "no version of the source package $1 could be fetched"
}
