#!/usr/bin/env bash
# Runs a Windows program under Wine with an X display for its windows.
#
#   wine-run.sh PROGRAM [ARGS...]   run it; its exit code is the program's
#   wine-run.sh --setup STATE       make a Wine prefix and an Xvfb display in
#                                   the folder STATE for several runs to share
#   wine-run.sh --cleanup STATE     end that Wine server and display, remove STATE
#
# A run uses the shared prefix when LUMIVANE_WINE_STATE names a prepared
# STATE; otherwise it makes its own fresh prefix and display and removes them
# afterwards. Making a prefix takes a few seconds, which is why CTest prepares
# one for the whole run.
#
# With LUMIVANE_WINE_ROOT naming the arm64 root, every Wine command (the
# program, wineboot, the server) runs inside it (scripts/arm64-enter.sh);
# scripts/arm64-wine-run.sh sets it. The display is the machine's either way.
#
# A prefix and display made here have the screen LUMIVANE_WINE_SCREEN
# (WIDTHxHEIGHT, 1280x1024 by default) and the DPI LUMIVANE_WINE_DPI (Wine's
# LogPixels, 96 by default), for the tests of the dialogs on other screens.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

wine=${LUMIVANE_WINE:-/usr/lib/wine/wine64}
wine_root=${LUMIVANE_WINE_ROOT:-}
screen=${LUMIVANE_WINE_SCREEN:-1280x1024}
dpi=${LUMIVANE_WINE_DPI:-96}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

# Runs a Wine command on this machine or inside the arm64 root.
on_wine_system() {
  if [[ -n $wine_root ]]; then
    bash "$lumivane_root/scripts/arm64-enter.sh" "$wine_root" "$@"
  else
    "$@"
  fi
}

# Starts Xvfb on the first free display from 90 on; writes the display number
# and the pid into the folder $1.
start_display() {
  local state=$1 n pid
  for ((n = 90; n < 190; n++)); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -screen 0 "${screen}x24" -nolisten tcp </dev/null >"$state/xvfb.log" 2>&1 &
    pid=$!
    # Another Xvfb may have taken the number in the meantime: then ours exits.
    # The lock file, which the server that holds the number makes at once,
    # names its pid: the socket alone may be the other one's.
    for _ in $(seq 50); do
      if [[ -e /tmp/.X11-unix/X$n && $(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null) == "$pid" ]] &&
        kill -0 "$pid" 2>/dev/null; then
        echo "$n" >"$state/display"
        echo "$pid" >"$state/xvfb.pid"
        return 0
      fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  echo "wine-run: no free X display" >&2
  return 1
}

setup() {
  local state=$1
  # What an interrupted run left behind goes first.
  cleanup "$state"
  mkdir -p "$state/prefix"
  start_display "$state"
  # Wine's helper processes (the server, services, the desktop) outlive this
  # call; they must not hold the caller's output open.
  local display
  display=$(cat "$state/display")
  export WINEPREFIX="$state/prefix" DISPLAY=":$display"
  if ! on_wine_system "$wine" wineboot --init </dev/null >"$state/wineboot.log" 2>&1; then
    cat "$state/wineboot.log" >&2
    echo "wine-run: making the Wine prefix failed" >&2
    return 1
  fi
  # A crash would otherwise open Wine's crash dialog on the display and wait
  # for a click that never comes; without it the debugger prints a backtrace
  # and the program ends.
  on_wine_system "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
    </dev/null >>"$state/wineboot.log" 2>&1
  # Photoshop runs on Windows 10 and later.
  on_wine_system "$wine" winecfg /v win10 </dev/null >>"$state/wineboot.log" 2>&1
  if [[ $dpi != 96 ]]; then
    on_wine_system "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
      </dev/null >>"$state/wineboot.log" 2>&1
  fi
}

cleanup() {
  local state=$1
  [[ -d $state ]] || return 0
  if [[ -d $state/prefix ]]; then
    WINEPREFIX="$state/prefix" on_wine_system wineserver -k >/dev/null 2>&1 || true
  fi
  if [[ -f $state/xvfb.pid ]]; then
    local pid
    pid=$(cat "$state/xvfb.pid")
    kill "$pid" 2>/dev/null || true
    # Reaps it when this shell started it (a run without a shared STATE).
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$state"
}

case ${1:-} in
  --setup)
    setup "$2"
    exit 0
    ;;
  --cleanup)
    cleanup "$2"
    exit 0
    ;;
  "" | --help | -h)
    usage 12
    exit 2
    ;;
esac

state=${LUMIVANE_WINE_STATE:-}
if [[ -z $state || ! -f $state/display ]]; then
  state=$(mktemp -d "${TMPDIR:-/tmp}/lumivane-wine.XXXXXX")
  trap 'cleanup "$state"' EXIT
  setup "$state"
fi
export WINEPREFIX="$state/prefix"
display=$(cat "$state/display")
export DISPLAY=":$display"
# The program runs in the background so that a signal (a CTest time-out)
# ends this script at once and the EXIT trap removes the private prefix.
trap 'exit 143' TERM INT
on_wine_system "$wine" "$@" <&0 &
status=0
wait $! || status=$?
exit "$status"
