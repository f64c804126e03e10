#!/usr/bin/env bash
# Tries the Windows installer under Wine, in a prefix of its own, as an
# administrator who deploys it silently would:
#   - with two Photoshop versions in the registry (one naming its Plug-ins
#     folder by ApplicationPath, one by PluginPath), an older build installs
#     into both folders and registers its uninstaller;
#   - this build upgrades it: the x64 module in both folders, the entry of
#     Apps & features with this version, its publisher, size and folders;
#   - a module loaded by a running program (HoldModule.exe) makes an install
#     fail with a non-zero exit, and every module stays as it was;
#   - /PROCESSOR=arm64 with /FOLDER=DIR puts the ARM64 module into the three;
#   - the same version again repairs, keeping the processor and the folders;
#   - the uninstaller removes exactly what was installed and its entry.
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

work=$(mktemp -d)
export LUMIVANE_WINE_STATE=$work/wine
trap 'bash "$lumivane_root/scripts/wine-run.sh" --cleanup "$LUMIVANE_WINE_STATE"; rm -rf "$work"' EXIT
bash "$lumivane_root/scripts/wine-run.sh" --setup "$LUMIVANE_WINE_STATE"
drive_c=$LUMIVANE_WINE_STATE/prefix/drive_c
x86_64-w64-mingw32-gcc-posix -O2 -Wall -Werror -o "$work/HoldModule.exe" "$here/HoldModule.c"
wine() {
  bash "$lumivane_root/scripts/wine-run.sh" "$@"
}
# Waits until every program of the prefix has ended (the uninstaller runs on
# from a copy of itself after its first process exits).
wait_for_wine() {
  WINEPREFIX=$LUMIVANE_WINE_STATE/prefix wineserver -w
}
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumivane'
# The data of the value $1 of the uninstall entry, empty when it is missing.
entry() {
  wine reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}

# Two Photoshop versions: the first finds plug-ins under its own folder, the
# second in the folder its PluginPath names. Each folder holds a plug-in of
# another maker, which must outlive everything.
first='C:\Program Files\Adobe\Adobe Photoshop 2023'
second_plugins='C:\Program Files\Common Files\Adobe\Plug-Ins\CC'
wine reg add 'HKLM\SOFTWARE\Adobe\Photoshop\140.0' /v ApplicationPath /d "$first\\" /f >/dev/null
wine reg add 'HKLM\SOFTWARE\Adobe\Photoshop\150.0' /v ApplicationPath \
  /d 'C:\Program Files\Adobe\Adobe Photoshop 2024\' /f >/dev/null
wine reg add 'HKLM\SOFTWARE\Adobe\Photoshop\150.0' /v PluginPath /d "$second_plugins" /f >/dev/null
folders=("$drive_c/Program Files/Adobe/Adobe Photoshop 2023/Plug-ins"
         "$drive_c/Program Files/Common Files/Adobe/Plug-Ins/CC")
for folder in "${folders[@]}"; do
  mkdir -p "$folder"
  echo "another maker's plug-in" >"$folder/Other.8bi"
done
extra="$drive_c/Extra plug-ins"
mkdir -p "$extra"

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

# An older build: this one's installer script with an older version and a
# module of other bytes, so that the upgrade shows in the folders.
mkdir "$work/older"
cp "$x64/Lumivane.8bi" "$work/older/Lumivane.8bi"
echo older >>"$work/older/Lumivane.8bi"
for text in LICENSE.txt THIRD-PARTY.txt CHANGES.txt USER-GUIDE.html; do
  cp "$x64/$text" "$work/older/"
done
makensis -V2 -DVERSION=0.0.1 -DRIGHTS="Copyright line" -DX64_MODULE="$work/older/Lumivane.8bi" \
  -DARM64_MODULE="$arm64/Lumivane.8bi" -DTEXTS="$work/older" -DOUTFILE="$work/older-setup.exe" \
  "$lumivane_root/packaging/Lumivane.nsi"

wine "Z:$work/older-setup.exe" /S || fail "the older build's silent install exited with $?"
expect_modules "$work/older/Lumivane.8bi" "${folders[@]}"
[[ $(entry DisplayVersion) == 0.0.1 ]] || fail "after the older install: version '$(entry DisplayVersion)'"
echo "an older build installed into both Photoshop folders"

wine "Z:$setup" /S || fail "the upgrade's silent install exited with $?"
expect_modules "$x64/Lumivane.8bi" "${folders[@]}"
version=$(basename "$setup" | sed 's/^Lumivane-\(.*\)-windows-setup\.exe$/\1/')
[[ $(entry DisplayVersion) == "$version" ]] || fail "version '$(entry DisplayVersion)', not $version"
[[ $(entry Publisher) == Tarvex ]] || fail "publisher '$(entry Publisher)'"
[[ $(entry PluginFolder1) == "$first\\Plug-ins" ]] || fail "PluginFolder1 '$(entry PluginFolder1)'"
[[ $(entry PluginFolder2) == "$second_plugins" ]] || fail "PluginFolder2 '$(entry PluginFolder2)'"
[[ -z $(entry PluginFolder3) ]] || fail "a third folder: '$(entry PluginFolder3)'"
[[ $(entry UninstallString) == '"C:\Program Files\Lumivane\uninstall.exe"' ]] ||
  fail "UninstallString '$(entry UninstallString)'"
size=$(($(entry EstimatedSize)))
# Two modules and the texts, in KiB.
[[ $size -ge $((2 * $(stat -c %s "$x64/Lumivane.8bi") / 1024)) ]] || fail "EstimatedSize $size"
for text in LICENSE.txt THIRD-PARTY.txt CHANGES.txt USER-GUIDE.html; do
  cmp "$x64/$text" "$drive_c/Program Files/Lumivane/$text" || fail "$text differs"
done
echo "this build replaced the x64 module in both folders; Apps & features lists $version, $size KiB"

# A running Photoshop holds the first folder's module.
wine "Z:$work/HoldModule.exe" "Z:${folders[0]}/Lumivane.8bi" "Z:$work/ready" "Z:$work/stop" &
holder=$!
for _ in $(seq 300); do
  [[ -e $work/ready ]] && break
  kill -0 "$holder" 2>/dev/null || fail "HoldModule ended before it held the module"
  sleep 0.1
done
[[ -e $work/ready ]] || fail "HoldModule did not load the module"
status=0
wine "Z:$setup" /S /PROCESSOR=arm64 || status=$?
touch "$work/stop"
wait "$holder"
[[ $status -ne 0 ]] || fail "an install over a module in use succeeded"
expect_modules "$x64/Lumivane.8bi" "${folders[@]}"
echo "with the module in use the install failed (exit $status) and changed no folder"

wine "Z:$setup" /S /PROCESSOR=arm64 "/FOLDER=C:\\Extra plug-ins" ||
  fail "the ARM64 install exited with $?"
expect_modules "$arm64/Lumivane.8bi" "${folders[@]}" "$extra"
[[ $(entry Processor) == arm64 ]] || fail "Processor '$(entry Processor)'"
echo "/PROCESSOR=arm64 put the ARM64 module into the two folders and the one named by /FOLDER="

wine "Z:$setup" /S || fail "the repair exited with $?"
expect_modules "$arm64/Lumivane.8bi" "${folders[@]}" "$extra"
echo "installing the same version again kept the processor and the three folders"

wine "Z:$drive_c/Program Files/Lumivane/uninstall.exe" /S || fail "the uninstaller exited with $?"
wait_for_wine
for folder in "${folders[@]}" "$extra"; do
  [[ $(ls "$folder" | grep -v '^Other\.8bi$') == "" ]] || fail "$folder still holds $(ls "$folder")"
done
for folder in "${folders[@]}"; do
  [[ -f $folder/Other.8bi ]] || fail "the uninstaller removed $folder/Other.8bi"
done
[[ ! -e "$drive_c/Program Files/Lumivane" ]] || fail "Program Files\\Lumivane is left"
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstall entry is left"
echo "the uninstaller removed the modules, its folder and its entry, and nothing else"
