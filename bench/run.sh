#!/bin/bash
# Builds the benchmark programs in the 64-bit tree, starts the test rig (an X
# server with the dummy driver, a warm private Wine prefix, the agent), runs
# each benchmark on it and prints every figure; the rig goes again at the end.
# Usage: bash bench/run.sh [BUILD_DIR [MOVIE.swf ...]]   (default: build/win64)
# Movies given after the build folder are timed by bench_frames too, after
# the stand-in movies (the heaviest of the conformance corpus, say).
set -euo pipefail
REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
RIG=$REPO/tests/rig
BUILD_DIR=${1:-$REPO/build/win64}
shift || true
MOVIES=()
for movie in "$@"; do MOVIES+=("$(realpath "$movie")"); done

if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S "$REPO" -B "$BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE="$REPO/cmake/mingw-x86_64.cmake" >/dev/null
fi
# rig_probe: the rig keeps Wine's desktop alive with it between programs.
cmake --build "$BUILD_DIR" -j2 --target Jatekok rig_probe bench_projector bench_paint bench_startup bench_render \
  bench_soak bench_minimal_window bench_frames bench_scripts bench_audio
BUILD_DIR=$(realpath "$BUILD_DIR")

# Our rig would tear down the one of a ctest run in the same tree.
if [ -f "$BUILD_DIR/rig/rig.env" ]; then
  xorg_pid=$(source "$BUILD_DIR/rig/rig.env" && echo "$RIG_XORG_PID")
  if [ -n "$xorg_pid" ] && kill -0 "$xorg_pid" 2>/dev/null; then
    echo "bench: a test rig is running in $BUILD_DIR; wait for it or give another build folder" >&2
    exit 1
  fi
fi

bash "$RIG/rig-start.sh" "$BUILD_DIR"
trap 'bash "$RIG/rig-stop.sh" "$BUILD_DIR"' EXIT

# Each one in a fresh working folder, with the screen reset afterwards.
status=0
for bench in bench_projector bench_paint bench_startup bench_render bench_soak bench_frames bench_scripts bench_audio; do
  echo
  echo "== $bench"
  arguments=()
  [ "$bench" = bench_frames ] && arguments=("${MOVIES[@]}")
  bash "$RIG/run-test.sh" --build "$BUILD_DIR" --name "$bench" --timeout 1800 -- "$BUILD_DIR/$bench.exe" \
    ${arguments[@]+"${arguments[@]}"} || status=1
done
exit $status
