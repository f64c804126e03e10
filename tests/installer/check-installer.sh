#!/usr/bin/env bash
# Tries the Windows installer under Wine, in a prefix of its own, as an
# administrator who deploys it silently and as a person going through its
# pages would. Photoshops in the registry: one naming its Plug-ins folder by
# ApplicationPath, one by PluginPath, one whose Plug-ins folder is not there
# yet, and the key of one that was removed. In turn:
#   - runs that must change nothing and end with exit code 2, each saying
#     why in the log beside the installer's temporary files: a step failing
#     half-way through a first install and through an upgrade (what the run
#     wrote is put back), bad switches, folders that cannot be made, a newer
#     version without /DOWNGRADE, a module held by a running program;
#   - an older build installs, this build upgrades it (the entry of Apps &
#     features with this version, its publisher, size, icon and folders),
#     /PROCESSOR=arm64 with /FOLDER=, a repair, the processor of an entry of
#     0.4.3, folders named beyond the ANSI code page, a folder of the last
#     install that is gone;
#   - the QuietUninstallString, run as a deployment tool runs it: exit 2 and
#     nothing removed while a module is held, then exit 0 with everything it
#     installed and the folders it made gone when it returns;
#   - the pages: the licence with Next, the folder list, the page staying with
#     no folder chosen, a folder typed in, the finish page.
#   tests/installer/check-installer.sh SETUP.EXE X64_FOLDER ARM64_FOLDER
# X64_FOLDER and ARM64_FOLDER are the unpacked zips: their Lumivane.8bi is
# what must arrive, and the x64 one's texts go into the older build.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../scripts/lib.sh"
[[ $# -eq 3 ]] || fail "usage: check-installer.sh SETUP.EXE X64_FOLDER ARM64_FOLDER"
setup=$(realpath "$1")
x64=$(realpath "$2")
arm64=$(realpath "$3")
version=$(basename "$setup" | sed 's/^Lumivane-\(.*\)-windows-setup\.exe$/\1/')

# Names beyond the ANSI code page pass between this script and Wine as UTF-8;
# Wine's ANSI code page stays that of en-US, 1252, which has none of them.
export LC_ALL=C.UTF-8
work=$(mktemp -d)
export LUMIVANE_WINE_STATE=$work/wine
trap 'bash "$lumivane_root/scripts/wine-run.sh" --cleanup "$LUMIVANE_WINE_STATE"; rm -rf "$work"' EXIT
bash "$lumivane_root/scripts/wine-run.sh" --setup "$LUMIVANE_WINE_STATE"
drive_c=$LUMIVANE_WINE_STATE/prefix/drive_c
for program in HoldModule PageDriver RunQuietUninstall; do
  x86_64-w64-mingw32-gcc-posix -O2 -Wall -Werror -municode -o "$work/$program.exe" "$here/$program.c"
done
wine() {
  bash "$lumivane_root/scripts/wine-run.sh" "$@"
}
# Waits until every program of the prefix has ended.
wait_for_wine() {
  WINEPREFIX=$LUMIVANE_WINE_STATE/prefix wineserver -w
}
# The folder of the prefix that a Windows path C:\... names.
unix_path() {
  local path=${1#C:\\}
  echo "$drive_c/${path//\\//}"
}
log="$drive_c/users/$(id -un)/Temp/Lumivane-setup.log"
installed="$drive_c/Program Files/Lumivane"

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumivane'
# The uninstall entry as NAME=VALUE lines (a number in decimal), read from
# reg's export, which is UTF-16 and keeps every letter; empty without one.
read_entry() {
  rm -f "$work/entry.reg"
  if wine reg export "$uninstall_key" "Z:$work/entry.reg" /y >/dev/null 2>&1; then
    iconv -f UTF-16 -t UTF-8 "$work/entry.reg" | tr -d '\r' |
      sed -n 's/^"\([^"]*\)"="\(.*\)"$/\1=\2/p; s/^"\([^"]*\)"=dword:\(.*\)$/\1=dword:\2/p' |
      sed 's/\\\\/\\/g; s/\\"/"/g' |
      while IFS= read -r line; do
        if [[ $line == *=dword:* ]]; then
          echo "${line%%=*}=$((16#${line#*=dword:}))"
        else
          echo "$line"
        fi
      done >"$work/entry"
  else
    : >"$work/entry"
  fi
}
# The value $1 of the entry as read last, empty when it is missing.
entry() {
  sed -n "s/^$1=//p" "$work/entry"
}
# The folders the entry lists, one a line, sorted.
entry_folders() {
  sed -n 's/^PluginFolder[0-9]*=//p' "$work/entry" | sort
}
# Fails unless the entry lists exactly the folders $@.
expect_entry_folders() {
  local expected
  expected=$(printf '%s\n' "$@" | sort)
  [[ $(entry_folders) == "$expected" ]] ||
    fail "the entry lists: $(entry_folders | tr '\n' ';'), not $(tr '\n' ';' <<<"$expected")"
}

# Everything a run may change: the files of the prefix outside Windows' own
# and the users' folders (the log is there), with their hashes, and the
# uninstall entry.
state() {
  (cd "$drive_c" && find . \( -path ./windows -o -path ./users -o -path ./ProgramData \) -prune -o -print |
    LC_ALL=C sort | while IFS= read -r file; do
      if [[ -f $file ]]; then
        echo "$file $(sha256sum <"$file" | cut -c1-16)"
      else
        echo "$file"
      fi
    done)
  read_entry
  cat "$work/entry"
}

# A silent run with the switches $2... that must end with exit code 2, change
# nothing, and say $1 in the log.
refused() {
  local words=$1 before status=0
  shift
  before=$(state)
  rm -f "$log"
  wine "Z:$setup" /S "$@" || status=$?
  [[ $status -eq 2 ]] || fail "/S $* exited with $status, not 2"
  diff <(echo "$before") <(state) >"$work/changes" || fail "/S $* changed: $(cat "$work/changes")"
  [[ -f $log ]] || fail "/S $* wrote no log"
  iconv -f UTF-16 -t UTF-8 "$log" | grep -qF -- "$words" ||
    fail "the log of /S $* says '$(iconv -f UTF-16 -t UTF-8 "$log")', not '$words'"
}

# A silent run of SETUP ($1) with the switches $2... that must succeed.
installs() {
  local program=$1 status=0
  shift
  wine "Z:$program" /S "$@" || status=$?
  [[ $status -eq 0 ]] || fail "$(basename "$program") /S $* exited with $status"
  read_entry
}

# Every folder of $2... holds exactly the module $1 (besides the other maker's).
expect_modules() {
  local module=$1 folder
  shift
  for folder in "$@"; do
    cmp -s "$module" "$folder/Lumivane.8bi" || fail "$folder/Lumivane.8bi is not $module"
    [[ $(ls "$folder" | grep -v '^Other\.8bi$') == Lumivane.8bi ]] ||
      fail "$folder holds: $(ls "$folder" | tr '\n' ' ')"
  done
}

# Starts a program that holds the module $1 as a running Photoshop does, until
# release_module.
hold_module() {
  rm -f "$work/ready" "$work/stop"
  wine "Z:$work/HoldModule.exe" "Z:$1" "Z:$work/ready" "Z:$work/stop" &
  holder=$!
  for _ in $(seq 300); do
    [[ -e $work/ready ]] && return 0
    kill -0 "$holder" 2>/dev/null || fail "HoldModule ended before it held $1"
    sleep 0.1
  done
  fail "HoldModule did not load $1"
}
release_module() {
  touch "$work/stop"
  wait "$holder"
}

# The Photoshops. The first finds plug-ins under its own folder, the second
# in the folder its PluginPath names, the third has no Plug-ins folder yet;
# the fourth was removed and left its key. The Plug-ins folders there hold a
# plug-in of another maker, which must outlive everything.
photoshop=('C:\Program Files\Adobe\Adobe Photoshop 2023\Plug-ins'
           'C:\Program Files\Common Files\Adobe\Plug-Ins\CC'
           'C:\Program Files\Adobe\Adobe Photoshop 2025\Plug-ins')
removed_photoshop='C:\Program Files\Adobe\Adobe Photoshop 2020'
wine reg add 'HKLM\SOFTWARE\Adobe\Photoshop\140.0' /v ApplicationPath \
  /d 'C:\Program Files\Adobe\Adobe Photoshop 2023\' /f >/dev/null
wine reg add 'HKLM\SOFTWARE\Adobe\Photoshop\150.0' /v ApplicationPath \
  /d 'C:\Program Files\Adobe\Adobe Photoshop 2024\' /f >/dev/null
wine reg add 'HKLM\SOFTWARE\Adobe\Photoshop\150.0' /v PluginPath /d "${photoshop[1]}" /f >/dev/null
wine reg add 'HKLM\SOFTWARE\Adobe\Photoshop\170.0' /v ApplicationPath \
  /d 'C:\Program Files\Adobe\Adobe Photoshop 2025' /f >/dev/null
wine reg add 'HKLM\SOFTWARE\Adobe\Photoshop\130.0' /v ApplicationPath /d "$removed_photoshop\\" /f >/dev/null
folders=("$(unix_path "${photoshop[0]}")" "$(unix_path "${photoshop[1]}")")
for folder in "${folders[@]}"; do
  mkdir -p "$folder"
  echo "another maker's plug-in" >"$folder/Other.8bi"
done
mkdir -p "$(unix_path 'C:\Program Files\Adobe\Adobe Photoshop 2024')"
made_by_install=$(unix_path "${photoshop[2]}")
mkdir -p "$(dirname "$made_by_install")"
folders+=("$made_by_install")
echo "a file" >"$drive_c/a file"

# A folder whose step fails after every check passed: a folder stands where
# the module's new copy goes.
blocked='C:\Blocked'
mkdir -p "$(unix_path "$blocked")/Lumivane.8bi.new"
# A first install fails at its last folder: no module, no folder it made, no
# entry and no uninstaller is left.
refused "Cannot write into $blocked. What this run had changed was put back." "/FOLDER=$blocked"
echo "a first install failing at its last folder left nothing: no module, folder, entry or uninstaller"

# An older build: this one's installer script with an older version and a
# module of other bytes, so that the upgrade shows in the folders.
mkdir "$work/older"
cp "$x64/Lumivane.8bi" "$work/older/Lumivane.8bi"
echo older >>"$work/older/Lumivane.8bi"
texts=(LICENSE.txt THIRD-PARTY.txt CHANGES.txt USER-GUIDE.html)
for text in "${texts[@]}"; do
  cp "$x64/$text" "$work/older/"
done
python3 "$lumivane_root/packaging/make-icon.py" "$work/older/Lumivane.ico"
makensis -V2 -DVERSION=0.0.1 -DRIGHTS="Copyright line" -DX64_MODULE="$work/older/Lumivane.8bi" \
  -DARM64_MODULE="$arm64/Lumivane.8bi" -DTEXTS="$work/older" -DOUTFILE="$work/older-setup.exe" \
  "$lumivane_root/packaging/Lumivane.nsi"

installs "$work/older-setup.exe"
expect_modules "$work/older/Lumivane.8bi" "${folders[@]}"
[[ $(entry DisplayVersion) == 0.0.1 ]] || fail "after the older install: version '$(entry DisplayVersion)'"
[[ ! -e $(unix_path "$removed_photoshop") ]] || fail "the removed Photoshop's folder was made"
echo "an older build installed into the three Photoshops' folders, none into the removed one's"

installs "$setup"
expect_modules "$x64/Lumivane.8bi" "${folders[@]}"
[[ $(entry DisplayVersion) == "$version" ]] || fail "version '$(entry DisplayVersion)', not $version"
[[ $(entry Publisher) == Tarvex ]] || fail "publisher '$(entry Publisher)'"
expect_entry_folders "${photoshop[@]}"
[[ $(entry MadeFolder3) == "${photoshop[2]}" ]] || fail "MadeFolder3 '$(entry MadeFolder3)'"
[[ -z $(entry MadeFolder1)$(entry MadeFolder2) ]] || fail "folders that were there are taken as made"
[[ $(entry UninstallString) == '"C:\Program Files\Lumivane\uninstall.exe"' ]] ||
  fail "UninstallString '$(entry UninstallString)'"
[[ $(entry QuietUninstallString) == '"C:\Program Files\Lumivane\uninstall.exe" /S _?=C:\Program Files\Lumivane' ]] ||
  fail "QuietUninstallString '$(entry QuietUninstallString)'"
[[ $(entry DisplayIcon) == '"C:\Program Files\Lumivane\uninstall.exe",0' ]] ||
  fail "DisplayIcon '$(entry DisplayIcon)'"
[[ $(entry Processor) == x64 && -z $(entry ChosenProcessor) ]] ||
  fail "Processor '$(entry Processor)', chosen '$(entry ChosenProcessor)'"
size=$(entry EstimatedSize)
# Three modules and the texts, in KiB.
[[ $size -ge $((3 * $(stat -c %s "$x64/Lumivane.8bi") / 1024)) ]] || fail "EstimatedSize $size"
for text in "${texts[@]}"; do
  cmp "$x64/$text" "$installed/$text" || fail "$text differs"
done
# The icon drawn by packaging/make-icon.py: each of its pictures is in the
# installer and in the uninstaller that DisplayIcon names.
python3 - "$work/older/Lumivane.ico" "$setup" "$installed/uninstall.exe" <<'EOF'
import struct, sys
icon = open(sys.argv[1], "rb").read()
count = struct.unpack_from("<H", icon, 4)[0]
pictures = []
for n in range(count):
    size, offset = struct.unpack_from("<II", icon, 6 + 16 * n + 8)
    pictures.append(icon[offset + 40:offset + size])
for program in sys.argv[2:]:
    data = open(program, "rb").read()
    if not all(picture in data for picture in pictures):
        sys.exit(f"{program} does not carry the icon's {count} pictures")
EOF
echo "this build upgraded the three folders; Apps & features lists $version, $size KiB, its icon"

# Each row: what the log must say, and the switches of a silent run that must
# change nothing.
refused "unknown switch /FOLDR=C:\\Typo" '/FOLDR=C:\Typo'
refused "/PROCESSOR needs a value" /PROCESSOR
refused "/PROCESSOR= takes x64 or arm64, not 'sparc'" /PROCESSOR=sparc
refused "/FOLDER= takes the full path of a folder, not ''" /FOLDER=
refused "/FOLDER= takes the full path of a folder, not 'Plug-ins'" /FOLDER=Plug-ins
refused "unknown switch /DOWNGRADE=yes" /DOWNGRADE=yes
refused 'Q:\Plug-ins cannot be made: there is no Q:\.' '/FOLDER=Q:\Plug-ins'
refused 'C:\a file\Plug-ins cannot be made: C:\a file is a file.' '/FOLDER=C:\a file\Plug-ins'
echo "bad switches and folders that cannot be made: exit 2, nothing changed, the log names them"

# An upgrade that fails at its last folder: the modules it replaced are put
# back, the folder it made goes, the entry is as it was.
refused "Cannot write into $blocked. What this run had changed was put back." \
  /PROCESSOR=arm64 '/FOLDER=C:\New plug-ins\Photoshop' "/FOLDER=$blocked"
rm -r "$(unix_path "$blocked")"
echo "an upgrade failing at its last folder put back the earlier modules, the entry, no new folder"

# A newer version is installed: a silent run does not go back without
# /DOWNGRADE.
wine reg add "$uninstall_key" /v DisplayVersion /d 99.0.0 /f >/dev/null
refused "Lumivane 99.0.0 is installed, newer than this $version: nothing was changed. /DOWNGRADE replaces it." \
  /PROCESSOR=arm64
installs "$setup" /DOWNGRADE
[[ $(entry DisplayVersion) == "$version" ]] || fail "after /DOWNGRADE: version '$(entry DisplayVersion)'"
echo "over a newer version a silent run failed, and with /DOWNGRADE went back to $version"

hold_module "${folders[0]}/Lumivane.8bi"
refused "${photoshop[0]}\\Lumivane.8bi is held by a running program" /PROCESSOR=arm64
release_module
echo "with a module in use the install failed (exit 2) and changed nothing"

extra='C:\Extra plug-ins'
mkdir -p "$(unix_path "$extra")"
installs "$setup" /PROCESSOR=arm64 "/FOLDER=$extra"
expect_modules "$arm64/Lumivane.8bi" "${folders[@]}" "$(unix_path "$extra")"
[[ $(entry Processor) == arm64 && $(entry ChosenProcessor) == arm64 ]] ||
  fail "Processor '$(entry Processor)', chosen '$(entry ChosenProcessor)'"
echo "/PROCESSOR=arm64 put the ARM64 module into the three folders and the one named by /FOLDER="

installs "$setup"
expect_modules "$arm64/Lumivane.8bi" "${folders[@]}" "$(unix_path "$extra")"
echo "installing the same version again kept the chosen processor and the four folders"

# The last install's folder is gone: it is not made again.
rm -rf "$(unix_path "$extra")"
installs "$setup"
[[ ! -e $(unix_path "$extra") ]] || fail "the gone folder $extra was made again"
expect_entry_folders "${photoshop[@]}"
echo "a folder of the last install that is gone was left out"

# An entry of 0.4.3, which named the processor it installed whether chosen or
# not: one that is not the machine's was chosen, and stays.
wine reg delete "$uninstall_key" /v ChosenProcessor /f >/dev/null
installs "$setup"
expect_modules "$arm64/Lumivane.8bi" "${folders[@]}"
[[ $(entry Processor) == arm64 && $(entry ChosenProcessor) == arm64 ]] ||
  fail "Processor '$(entry Processor)', chosen '$(entry ChosenProcessor)'"
# The machine's own processor, chosen, is kept as chosen too; one that the
# machine's detection gave is not (the upgrade above).
installs "$setup" /PROCESSOR=x64
expect_modules "$x64/Lumivane.8bi" "${folders[@]}"
[[ $(entry Processor) == x64 && $(entry ChosenProcessor) == x64 ]] ||
  fail "Processor '$(entry Processor)', chosen '$(entry ChosenProcessor)'"
echo "an earlier entry's ARM64, not the machine's, stayed as chosen; /PROCESSOR=x64 went back"

# Folder names beyond the ANSI code page, and one written with "/".
unicode=('C:\Omega Ω' 'C:\Плагины' 'C:\写真\Plug-ins')
installs "$setup" "${unicode[@]/#//FOLDER=}" '/FOLDER=C:/Slashes/Plug-ins'
for folder in "${unicode[@]}" 'C:\Slashes\Plug-ins'; do
  expect_modules "$x64/Lumivane.8bi" "$(unix_path "$folder")"
done
expect_entry_folders "${photoshop[@]}" "${unicode[@]}" 'C:\Slashes\Plug-ins'
grep -qxF 'MadeFolder6=C:\写真' "$work/entry" || fail "C:\\写真 is not recorded as made: $(cat "$work/entry")"
echo "folders named ${unicode[*]} and C:/Slashes/Plug-ins got the module, the entry names them exactly"

# The QuietUninstallString as it is registered; first with a module held.
hold_module "$(unix_path "${unicode[1]}")/Lumivane.8bi"
before=$(state)
status=0
wine "Z:$work/RunQuietUninstall.exe" || status=$?
release_module
[[ $status -eq 2 ]] || fail "the quiet uninstall with a module held exited with $status"
diff <(echo "$before") <(state) >"$work/changes" || fail "the refused uninstall changed: $(cat "$work/changes")"
echo "the quiet uninstall with a module held: exit 2, nothing removed"

status=0
wine "Z:$work/RunQuietUninstall.exe" || status=$?
[[ $status -eq 0 ]] || fail "the quiet uninstall exited with $status"
# When it returns, the modules, the folders it made and the entry are gone.
left=$(find "$drive_c" -path "$drive_c/users" -prune -o -name Lumivane.8bi -print)
[[ -z $left ]] || fail "the quiet uninstall returned with $left left"
for folder in "${unicode[@]}" 'C:\写真' 'C:\Slashes' "${photoshop[2]}"; do
  [[ ! -e $(unix_path "$folder") ]] || fail "$folder, which the install made, is left"
done
for folder in "${folders[@]:0:2}"; do
  [[ $(ls "$folder") == Other.8bi ]] || fail "$folder holds $(ls "$folder" | tr '\n' ' ')"
done
[[ -d $(dirname "$made_by_install") ]] || fail "the uninstall removed the Photoshop 2025 folder"
read_entry
[[ ! -s $work/entry ]] || fail "the uninstall entry is left"
# Its own folder goes once it has ended.
wait_for_wine
[[ ! -e $installed ]] || fail "Program Files\\Lumivane is left: $(ls "$installed")"
echo "the quiet uninstall returned 0 with every module, the folders it made and its entry gone"

# The pages, with the Unicode folders named by /FOLDER= and one typed in.
pages=$work/pages.log
status=0
wine "Z:$work/PageDriver.exe" "Z:$pages" \
  "dump|next|dump|untick|next|dump|tick:${unicode[0]}|type:${unicode[1]}|next|await:Show the user's guide|dump|untick|next|wait" \
  "Z:$setup" "/FOLDER=${unicode[0]}" "/FOLDER=${unicode[2]}" || status=$?
[[ $status -eq 0 ]] || fail "the installer through its pages exited with $status: $(cat "$pages")"
# Each row: a line that the pages must show, in this order.
expected=(
  "page: Licence"
  "Button - &Next >"
  "Static - For your information: the terms under which you may use, copy and pass on Lumivane."
  "Static - The licence asks nothing of you to use Lumivane. Choose Next to go on."
  "page: Plug-ins folders"
  "Button [x] ${photoshop[0]}"
  "Button [x] ${photoshop[1]}"
  "Button [x] ${photoshop[2]}"
  "Button [x] ${unicode[0]}"
  "Button [x] ${unicode[2]}"
  "page: Plug-ins folders"
  "Static - No folder is chosen yet. Tick the Plug-ins folder of your Photoshop, or name one under Another folder, then choose Next."
  "Button [ ] ${unicode[0]}"
  "Button [x] Show the user's guide"
)
line=0
for want in "${expected[@]}"; do
  found=$(tail -n +"$((line + 1))" "$pages" | grep -nxF -- "$want" | head -n 1 | cut -d: -f1) || true
  [[ -n $found ]] || fail "the pages did not show '$want' after line $line: $(cat "$pages")"
  line=$((line + found))
done
grep -q 'I Agree\|I accept' "$pages" && fail "the licence asks to be accepted: $(cat "$pages")"
read_entry
expect_entry_folders "${unicode[0]}" "${unicode[1]}"
expect_modules "$x64/Lumivane.8bi" "$(unix_path "${unicode[0]}")" "$(unix_path "${unicode[1]}")"
[[ ! -e $made_by_install ]] || fail "an unticked folder was made"
[[ -f $installed/USER-GUIDE.html ]] || fail "no USER-GUIDE.html for the finish page to show"
echo "the pages: the licence with Next, the folders by name, the page staying with none chosen"

wine "Z:$work/RunQuietUninstall.exe" || fail "the uninstall after the pages exited with $?"
wait_for_wine
[[ ! -e $(unix_path "${unicode[1]}") && ! -e $installed ]] || fail "the uninstall after the pages left files"
echo "the uninstaller removed what the pages installed"
