#!/bin/bash
# Runs one test program under wine64 on the rig's X server, in a fresh
# working folder, and puts the screen and the prefix back in order afterwards.
# Usage: run-test.sh --build DIR --name NAME [--unprivileged] [--tmpfs SIZE]
#                    [--timeout SECONDS] [--env VAR=VALUE]... -- PROGRAM.exe [ARGS...]
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

unprivileged=0 tmpfs_size="" time_limit=600 extra_env=()
while [ $# -gt 0 ]; do
  case $1 in
    --build) BUILD_DIR=$(realpath "$2"); shift 2 ;;
    --name) NAME=$2; shift 2 ;;
    --unprivileged) unprivileged=1; shift ;;
    --tmpfs) tmpfs_size=$2; shift 2 ;;
    --timeout) time_limit=$2; shift 2 ;;
    --env) extra_env+=("$2"); shift 2 ;;
    --) shift; break ;;
    *) rig_fail "unknown option $1" ;;
  esac
done
PROGRAM=$(realpath "${1:?no program}")
shift

ENV_FILE=$BUILD_DIR/rig/rig.env
[ -f "$ENV_FILE" ] || rig_fail "the rig is not running: run the tests through ctest (fixture rig)"
source "$ENV_FILE"
export DISPLAY=$RIG_DISPLAY

# Kills the Windows processes a test left behind in a prefix (a child it lost
# track of, a dialog still open), but not Wine's own services, which keep the
# server warm for the next test.
kill_leftovers() {
  local prefix=$1 pid
  for pid in $(grep -lzFx "WINEPREFIX=$prefix" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3); do
    [[ $(readlink "/proc/$pid/exe") == /usr/lib/wine/* ]] || continue
    grep -qzFx RIG_KEEPER=1 "/proc/$pid/environ" && continue
    case $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null) in
      *wineserver* | *'\services.exe'* | *'\winedevice.exe'* | *'\plugplay.exe'* | \
        *'\explorer.exe'* | *'\svchost.exe'* | *'\rpcss.exe'* | '') ;;
      *) kill -9 "$pid" 2>/dev/null && rig_log "killed leftover process $pid" ;;
    esac
  done
}

# A mode change outlives the program that made it.
reset_screen() {
  rig_set_screen_size "$RIG_HOME_SCREEN" 2>/dev/null || rig_log "xrandr reset failed"
}

if [ $unprivileged = 1 ]; then
  as_user=$(rig_as_user_command)
  prefix=$RIG_SHARED/home/.wine
  # The first unprivileged test of a run makes the user's prefix (10 s or
  # more). The tests run one at a time (ctest RESOURCE_LOCK), so no lock.
  if [ ! -d "$prefix" ]; then
    install -d -o "$RIG_USER" -g "$(id -g "$RIG_USER")" "$RIG_SHARED/home"
    [ ! -f "$BUILD_DIR/rig_probe.exe" ] ||
      install -o "$RIG_USER" -m 755 "$BUILD_DIR/rig_probe.exe" "$RIG_SHARED/home/"
    (cd "$RIG_SHARED/home" && wine_make_prefix "$prefix" "$as_user" &&
      wine_keep_desktop "$prefix" "$RIG_SHARED/home/rig_probe.exe" "$as_user") || exit 1
  fi
  # The user may not be able to reach the build tree: give it a copy of the
  # programs the tests start.
  run_dir=$RIG_SHARED/runs/$NAME
  rm -rf "$run_dir"
  mkdir -p "$run_dir/build/player" "$run_dir/screens" "$run_dir/work"
  cp "$PROGRAM" "$run_dir/build/"
  cp "$BUILD_DIR"/*.exe "$run_dir/build/" 2>/dev/null || true
  cp "$BUILD_DIR"/player/*.exe "$run_dir/build/player/" 2>/dev/null || true
  chown -R "$RIG_USER:$(id -g "$RIG_USER")" "$run_dir"
  PROGRAM=$run_dir/build/$(basename "$PROGRAM")
  tests_build=$run_dir/build
  screens=$run_dir/screens
  work=$run_dir/work
else
  as_user="env WINEPREFIX=$RIG_PREFIX"
  prefix=$RIG_PREFIX
  tests_build=$BUILD_DIR
  screens=$RIG_DIR/screens
  work=$RIG_DIR/work/$NAME
  rm -rf "$work"
  mkdir -p "$work"
fi

if [ -n "$tmpfs_size" ]; then
  # A small file system of its own, for tests of a full disk.
  work=$RIG_SHARED/tmpfs-$NAME
  mkdir -p "$work"
  mount -t tmpfs -o "size=$tmpfs_size,mode=1777" "jatekok-rig-$NAME" "$work" ||
    rig_fail "cannot mount a tmpfs (needs root)"
fi

reset_screen
kill_leftovers "$prefix"

log=$RIG_DIR/$NAME.log
rig_log "$NAME: display $DISPLAY, prefix $prefix, working folder $work"
started=$(date +%s%N)
# Wine takes each program's locale from its Unix environment: the same one
# for every test, unless the test asks for another (--env LANG=...).
(
  cd "$work" &&
    exec $as_user env -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u LC_TIME LANG=C.UTF-8 \
      JATEKOK_BUILD="$(windows_path "$tests_build")" \
      JATEKOK_RIG_SCREENS="$(windows_path "$screens")" \
      JATEKOK_RIG_AGENT_PORT="$RIG_AGENT_PORT" \
      JATEKOK_RIG_UNPRIVILEGED="$unprivileged" \
      "${extra_env[@]}" \
      timeout -k 5 "$time_limit" "$WINE64" "$PROGRAM" "$@"
) </dev/null >"$log" 2>&1
status=$?
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
# Wine's services inherit the output of the program that started them, and
# ctest waits for every holder of its pipe: so the output goes through a file.
tr -d '\r' <"$log"
[ $status = 124 ] && rig_log "$NAME: killed after $time_limit s"

kill_leftovers "$prefix"
reset_screen
if [ -n "$tmpfs_size" ]; then
  umount "$work" 2>/dev/null || umount -l "$work"
  rmdir "$work" 2>/dev/null || true
fi
if [ $unprivileged = 1 ]; then
  cp "$screens"/*.png "$RIG_DIR/screens/" 2>/dev/null || true
fi
rig_log "$NAME: exit code $status after $elapsed_ms ms"
exit $status
