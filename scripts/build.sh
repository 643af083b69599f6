#!/bin/bash
# Builds the program twice from the same sources: build/win32 (32-bit, the
# one shipped) and build/win64 (64-bit, with the tests, run under wine64).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bash "$ROOT/scripts/setup.sh"
for tree in win32:mingw-i686 win64:mingw-x86_64; do
  folder=$ROOT/build/${tree%%:*}
  cmake -S "$ROOT" -B "$folder" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/${tree#*:}.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$folder" -j2
  echo "build: $folder/Jatekok.exe"
done
