# Shared by rig-start.sh, rig-stop.sh, run-test.sh and scripts/run.sh.
# Sourced, not run.

RIG_SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
RIG_USER=jatekok-rig
RIG_HOME_SCREEN=1280x1024
# No Mono/Gecko installer prompts, and no desktop menu entries in anyone's home.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEDEBUG=${WINEDEBUG:--all}

rig_log() { echo "rig: $*" >&2; }

# Sets the X screen to SIZE (WxH) at 96 dots per inch: rig-start.sh, the
# reset after every test (run-test.sh) and the agent's set-screen-size all
# come here. Wine shrinks the screen's millimetres at every switch to a
# smaller mode, and at 0 mm neither Wine nor xrandr can switch any more: the
# dpi is set before and after the size, each in a call of its own
# ("xrandr -s S --dpi D" in one call leaves the size alone).
rig_set_screen_size() {
  xrandr --dpi 96 && xrandr -s "$1" && xrandr --dpi 96
}
rig_fail() { rig_log "$*"; exit 1; }

# The folder Wine keeps a prefix's server socket in is named after the
# prefix folder's device and inode; it outlives the server.
wine_server_dirs() {
  local prefix=$1 id
  [ -d "$prefix" ] || return 0
  id=$(printf 'server-%x-%x' $(stat -c '%d %i' "$prefix"))
  compgen -G "/tmp/wine-*/$id" || true
  compgen -G "/tmp/.wine-*/$id" || true
}

# Stops the Wine server of a prefix (and every process in it), then removes
# what it left in /tmp. $2 is an optional command prefix such as a setpriv call.
wine_stop_prefix() {
  local prefix=$1 as=${2:-} dir
  [ -d "$prefix" ] || return 0
  local dirs
  dirs=$(wine_server_dirs "$prefix")
  $as env WINEPREFIX="$prefix" timeout 20 "$WINESERVER" -k </dev/null >/dev/null 2>&1 || true
  $as env WINEPREFIX="$prefix" timeout 20 "$WINESERVER" -w </dev/null >/dev/null 2>&1 || true
  for dir in $dirs; do
    rm -rf "$dir"
    rmdir "$(dirname "$dir")" 2>/dev/null || true
  done
}

# Starts Xorg with the dummy driver on the first free display from 50 up and
# waits until it answers. Sets XORG_PID and XORG_DISPLAY.
xorg_start() {
  local logfile=$1 n deadline
  for n in $(seq 50 99); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xorg ":$n" -config "$RIG_SOURCE/xorg-dummy.conf" -configdir /nonexistent \
      -noreset -nolisten tcp -logfile "$logfile" </dev/null >"$logfile.out" 2>&1 &
    XORG_PID=$!
    deadline=$((SECONDS + 20))
    while kill -0 "$XORG_PID" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
      if xdpyinfo -display ":$n" >/dev/null 2>&1; then
        XORG_DISPLAY=":$n"
        return 0
      fi
      sleep 0.05
    done
    # Lost a race for this display number, or the server hung: next number.
    kill -9 "$XORG_PID" 2>/dev/null || true
    wait "$XORG_PID" 2>/dev/null || true
  done
  rig_fail "no X server could be started; see $logfile"
}

# Stops our Xorg, making sure the PID still is that server and not a reused one.
xorg_stop() {
  local pid=$1 i
  [ -n "$pid" ] && [ -r "/proc/$pid/cmdline" ] || return 0
  tr '\0' ' ' <"/proc/$pid/cmdline" | grep -q "xorg-dummy.conf" || return 0
  kill "$pid" 2>/dev/null || true
  for i in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || return 0
    [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" = Z ] && return 0
    sleep 0.05
  done
  kill -9 "$pid" 2>/dev/null || true
}

# The command prefix that runs a program as the unprivileged test user, with
# its own home and Wine prefix under RIG_SHARED. As root, Wine writes over
# read-only files, so tests of refused writes run this way.
rig_as_user_command() {
  local uid gid
  uid=$(id -u "$RIG_USER") || rig_fail "user $RIG_USER is missing; run scripts/setup.sh"
  gid=$(id -g "$RIG_USER")
  echo "setpriv --reuid=$uid --regid=$gid --clear-groups env -i" \
    "PATH=/usr/bin:/bin HOME=$RIG_SHARED/home USER=$RIG_USER LOGNAME=$RIG_USER" \
    "DISPLAY=$DISPLAY WINEPREFIX=$RIG_SHARED/home/.wine WINEDEBUG=-all" \
    "WINEDLLOVERRIDES=$WINEDLLOVERRIDES"
}

# Windows path of a Unix path, through drive Z: (the whole file system).
windows_path() {
  local path
  path=$(realpath -m "$1")
  echo "Z:${path//\//\\}"
}

# A new Wine prefix in which the tests see what the program sees on Windows:
# the fonts Wine lacks, and captions with close boxes without a window manager.
wine_make_prefix() {
  local prefix=$1 as=${2:-} fonts
  # A persistent server from the start keeps it warm for the tests (a program
  # then starts in ~0.15 s instead of ~1 s); -p on a running one fails.
  $as mkdir -p "$prefix"
  $as env WINEPREFIX="$prefix" "$WINESERVER" -p </dev/null >/dev/null 2>&1 ||
    rig_fail "wineserver -p failed for $prefix"
  $as env WINEPREFIX="$prefix" "$WINE64" wineboot -i </dev/null >/dev/null 2>&1 ||
    rig_fail "wineboot -i failed for $prefix"
  fonts="$prefix/drive_c/windows/Fonts"
  $as mkdir -p "$fonts"
  $as cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf \
    /usr/share/wine/fonts/marlett.ttf "$fonts/"
  $as env WINEPREFIX="$prefix" "$WINE64" reg add 'HKCU\Software\Wine\X11 Driver' \
    /v Decorated /t REG_SZ /d N /f </dev/null >/dev/null 2>&1 || rig_fail "reg add failed"
  # A crashing test ends with a backtrace on stderr instead of a dialog that
  # waits for a click until the time-out.
  $as env WINEPREFIX="$prefix" "$WINE64" reg add 'HKCU\Software\Wine\WineDbg' \
    /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1 || rig_fail "reg add failed"
}

# Wine ends a prefix's desktop process a few seconds after the last program on
# the desktop, and the next program then waits 4 to 10 s for a new one. A
# program that holds the desktop (rig_probe hold, marked RIG_KEEPER) for the
# whole run keeps every start at ~0.15 s. Returns once the desktop is up.
wine_keep_desktop() {
  local prefix=$1 probe=$2 as=${3:-}
  if [ -f "$probe" ]; then
    $as env WINEPREFIX="$prefix" RIG_KEEPER=1 "$WINE64" "$probe" hold </dev/null >/dev/null 2>&1 &
  else
    rig_log "no $probe: every test may wait for Wine's desktop to start"
  fi
  $as env WINEPREFIX="$prefix" "$WINE64" rundll32.exe user32.dll,GetDesktopWindow \
    </dev/null >/dev/null 2>&1 || true
}
