#!/bin/bash
# Builds, then runs build/win64/Jatekok.exe under wine64 on $DISPLAY, or on a
# private X server (dummy driver) where there is none. Saves a screenshot once
# the window is up, prints its path, and returns when the program ends.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/tests/rig/common.sh"

bash "$ROOT/scripts/build.sh"

STATE=$ROOT/build/win64/run
PROGRAM=$ROOT/build/win64/Jatekok.exe
mkdir -p "$STATE/screens"
export WINEPREFIX=$STATE/prefix

own_xorg=""
screen_before=""
cleanup() {
  # The prefix is this script's alone: its server need not outlive the run.
  wine_stop_prefix "$WINEPREFIX"
  if [ -n "$own_xorg" ]; then
    xorg_stop "$XORG_PID"
  elif [ -n "$screen_before" ]; then
    # A program that is stopped cannot switch the display back itself.
    rig_set_screen_size "$screen_before" 2>/dev/null || true
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ -z "${DISPLAY:-}" ]; then
  xorg_start "$STATE/xorg.log"
  own_xorg=1
  export DISPLAY=$XORG_DISPLAY
  rig_set_screen_size "$RIG_HOME_SCREEN"
  echo "run: no DISPLAY; started a private X server on $DISPLAY"
else
  screen_before=$(xrandr --current 2>/dev/null | sed -n 's/.*current \([0-9]*\) x \([0-9]*\).*/\1x\2/p')
fi

# One prefix for these runs, made on the first (10 s or more).
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "run: making the Wine prefix $WINEPREFIX"
  wine_make_prefix "$WINEPREFIX"
fi

# The program writes Proba.exe into its current folder.
(cd "$STATE" && exec "$WINE64" "$PROGRAM") &
program_pid=$!

# Wine marks each X window with the Unix PID of its process.
window_up=""
for _ in $(seq 1200); do
  kill -0 "$program_pid" 2>/dev/null || break
  if xdotool search --onlyvisible --pid "$program_pid" >/dev/null 2>&1; then
    window_up=1
    break
  fi
  sleep 0.1
done
if [ -n "$window_up" ]; then
  sleep 3  # the window fades in during its first paint
  screenshot=$STATE/screens/Jatekok-$(date +%Y%m%d-%H%M%S).png
  import -window root "$screenshot"
  echo "run: screenshot $screenshot"
else
  echo "run: no window of Jatekok.exe appeared" >&2
fi

status=0
wait "$program_pid" || status=$?
echo "run: Jatekok.exe ended with exit code $status"
exit $status
