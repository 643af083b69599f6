#!/bin/bash
# Builds the program twice from the same sources: build/win32 (32-bit, the
# one shipped) and build/win64 (64-bit, with the tests, run under wine64).
#
#   bash scripts/build.sh [--tree win32|win64] [cmake options...]
#
# --tree builds that tree alone; every other argument goes to cmake when it
# configures, e.g. -DJATEKOK_PLAYER=... (a player fits only the tree of its
# own machine). CMake keeps such options in the tree for later builds.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

trees="win32:mingw-i686 win64:mingw-x86_64"
options=()
while [ $# -gt 0 ]; do
  case $1 in
    --tree)
      case ${2:-} in
        win32) trees="win32:mingw-i686" ;;
        win64) trees="win64:mingw-x86_64" ;;
        *) echo "build: --tree takes win32 or win64" >&2; exit 2 ;;
      esac
      shift 2 ;;
    *) options+=("$1"); shift ;;
  esac
done

bash "$ROOT/scripts/setup.sh"
for tree in $trees; do
  folder=$ROOT/build/${tree%%:*}
  # Warnings and errors reach stderr; the list of what each game took, stdout.
  cmake -S "$ROOT" -B "$folder" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/${tree#*:}.cmake" \
    -DCMAKE_BUILD_TYPE=Release "${options[@]}" | { grep '^-- Jatekok' || true; }
  cmake --build "$folder" -j2
  echo "build: $folder/Jatekok.exe"
done
