#!/bin/bash
# Starts what every Wine test needs: an X server with the dummy driver, a fresh
# private Wine prefix with a warm server, and the input/screen agent. Writes
# rig.env into BUILD_DIR/rig for run-test.sh and rig-stop.sh.
# Usage: rig-start.sh BUILD_DIR
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

BUILD_DIR=$(realpath "${1:?usage: rig-start.sh BUILD_DIR}")
RIG_DIR=$BUILD_DIR/rig
started=$SECONDS

# Whatever an earlier run left (it may have crashed before rig_stop) goes first.
"$RIG_SOURCE/rig-stop.sh" "$BUILD_DIR"

mkdir -p "$RIG_DIR/screens" "$RIG_DIR/work"
RIG_SHARED=$(mktemp -d /tmp/jatekok-rig.XXXXXX)
chmod 755 "$RIG_SHARED"

xorg_start "$RIG_DIR/xorg.log"
export DISPLAY=$XORG_DISPLAY
rig_set_screen_size "$RIG_HOME_SCREEN"

# Written before anything slow, so that rig-stop.sh finds the server if the
# prefix fails to come up.
write_env() {
  cat >"$RIG_DIR/rig.env.part" <<EOF
RIG_DIR='$RIG_DIR'
RIG_BUILD_DIR='$BUILD_DIR'
RIG_SHARED='$RIG_SHARED'
RIG_DISPLAY='$DISPLAY'
RIG_XORG_PID='$XORG_PID'
RIG_PREFIX='$RIG_DIR/prefix'
RIG_AGENT_PID='${AGENT_PID:-}'
RIG_AGENT_PORT='${AGENT_PORT:-}'
EOF
  mv "$RIG_DIR/rig.env.part" "$RIG_DIR/rig.env"
}
write_env

rm -rf "$RIG_DIR/prefix"
export WINEPREFIX=$RIG_DIR/prefix
wine_make_prefix "$WINEPREFIX"

# The agent runs logoffs itself, with these command lines (an unprivileged
# test runs Wine as another user in another prefix).
export RIG_WINE_DEFAULT="env DISPLAY=$DISPLAY WINEPREFIX=$WINEPREFIX WINEDEBUG=-all $WINE64"
export RIG_WINE_UNPRIVILEGED="$(rig_as_user_command) $WINE64"
rm -f "$RIG_DIR/agent.port"
env -u WINEPREFIX /usr/bin/python3 "$RIG_SOURCE/agent.py" "$RIG_DIR/agent.port" \
  </dev/null >"$RIG_DIR/agent.log" 2>&1 &
AGENT_PID=$!
for _ in $(seq 200); do
  [ -s "$RIG_DIR/agent.port" ] && break
  kill -0 "$AGENT_PID" 2>/dev/null || rig_fail "the agent died; see $RIG_DIR/agent.log"
  sleep 0.05
done
AGENT_PORT=$(cat "$RIG_DIR/agent.port")
write_env

wine_keep_desktop "$WINEPREFIX" "$BUILD_DIR/rig_probe.exe"

rig_log "display $DISPLAY, prefix $WINEPREFIX, agent port $AGENT_PORT, ready in $((SECONDS - started)) s"
