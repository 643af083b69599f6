#!/bin/bash
# Undoes rig-start.sh: Wine servers and their processes, the agent, Xorg,
# tmpfs mounts of disk-full tests, and Wine's leftovers in /tmp. Safe to run
# twice and after a crash. Usage: rig-stop.sh BUILD_DIR
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

BUILD_DIR=$(realpath "${1:?usage: rig-stop.sh BUILD_DIR}")
ENV_FILE=$BUILD_DIR/rig/rig.env
[ -f "$ENV_FILE" ] || exit 0
source "$ENV_FILE"
export DISPLAY=$RIG_DISPLAY

wine_stop_prefix "$RIG_PREFIX"
if [ -d "$RIG_SHARED/home/.wine" ]; then
  wine_stop_prefix "$RIG_SHARED/home/.wine" "$(rig_as_user_command)"
fi

if [ -n "$RIG_AGENT_PID" ] && tr '\0' ' ' <"/proc/$RIG_AGENT_PID/cmdline" 2>/dev/null | grep -q agent.py; then
  kill "$RIG_AGENT_PID" 2>/dev/null || true
fi
xorg_stop "$RIG_XORG_PID"

if [ -d "$RIG_SHARED" ]; then
  grep -o " $RIG_SHARED/[^ ]*" /proc/mounts | while read -r mounted; do
    umount "$mounted" 2>/dev/null || umount -l "$mounted"
  done
  rm -rf "$RIG_SHARED"
fi
rm -f "$ENV_FILE"
rig_log "stopped (display $RIG_DISPLAY)"
