#!/bin/bash
# Builds, then runs build/win64/Jatekok.exe under wine64 on $DISPLAY and
# returns when the program ends. Saves a screenshot once the window is up and
# prints its path.
#
# Without a display nobody could close the window, so the script shows what the
# program does on a private X server (dummy driver) and ends by itself: the
# launcher's screenshot, then a click on the first tile and a screenshot of the
# game's window, then the game closed and the launcher closed through its exit
# question, as a person would.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/tests/rig/common.sh"

bash "$ROOT/scripts/build.sh" --tree win64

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

screenshot_to() {
  local file=$STATE/screens/$1-$(date +%Y%m%d-%H%M%S).png
  import -window root "$file"
  echo "run: screenshot $file"
}

# The largest visible X window of a Unix process (Wine marks each with its PID;
# some of a program's child windows are X windows of their own).
window_of() {
  local id best="" area=0 WIDTH HEIGHT X Y SCREEN WINDOW
  for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)" || continue
    if [ $((WIDTH * HEIGHT)) -gt "$area" ]; then best=$id; area=$((WIDTH * HEIGHT)); fi
  done
  echo "$best"
}

# A process that has ended may linger as a zombie until its parent reaps it.
alive() { [ -r "/proc/$1/stat" ] && [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" != Z ]; }

wait_for() {  # wait_for SECONDS 'SHELL TEXT': until the text, run again each time, succeeds
  local tries=$(($1 * 10))
  for _ in $(seq "$tries"); do eval "$2" && return 0; sleep 0.1; done
  return 1
}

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
  screenshot_to Jatekok
else
  echo "run: no window of Jatekok.exe appeared" >&2
fi

tour() {
  local launcher game_pid="" game_window="" dialog=""
  launcher=$(window_of "$program_pid")
  [ -n "$launcher" ] || { echo "run: the launcher's window is gone" >&2; return 1; }
  # The first tile's picture lies 8 pixels into the client area and is 145 x 130:
  # its middle is well inside it whatever the caption and border add.
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$launcher")"
  xdotool mousemove $((X + 84)) $((Y + 100)) click 1
  wait_for 30 'game_pid=$(pgrep -f "Proba\.exe" | head -n 1); [ -n "$game_pid" ]' ||
    { echo "run: no game started" >&2; return 1; }
  wait_for 30 'game_window=$(window_of "$game_pid"); [ -n "$game_window" ]' ||
    { echo "run: the game showed no window" >&2; return 1; }
  sleep 2  # a second or two of the game's animation
  screenshot_to Game
  xdotool windowfocus "$game_window"; sleep 0.5; xdotool key alt+F4
  if ! wait_for 10 '! alive "$game_pid"'; then
    echo "run: the game did not close; ending it" >&2
    kill "$game_pid" 2>/dev/null || true
  fi
  sleep 1  # the launcher throws away what reached it while the game ran
  local before
  before=$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | sort)
  xdotool windowfocus "$launcher"; sleep 0.5; xdotool key alt+F4
  # The exit question is the launcher's one new window.
  wait_for 10 'dialog=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | sort) | head -n 1); [ -n "$dialog" ]' ||
    { echo "run: the exit question did not show" >&2; return 1; }
  # Enter answers the default button, "Igen" (yes).
  # Wine takes the focus a moment after X gives it.
  xdotool windowfocus "$dialog"; sleep 0.5; xdotool key Return
  wait_for 20 '! alive "$program_pid"' || { echo "run: the launcher did not close" >&2; return 1; }
}

status=0
if [ -n "$own_xorg" ] && [ -n "$window_up" ]; then
  if ! tour; then
    echo "run: ending Jatekok.exe" >&2
    kill "$program_pid" 2>/dev/null || true
  fi
fi
wait "$program_pid" || status=$?
echo "run: Jatekok.exe ended with exit code $status"
exit $status
