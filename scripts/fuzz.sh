#!/bin/bash
# Builds the format layer's fuzz target natively (clang, libFuzzer, ASan,
# UBSan) in build/fuzz and runs it for SECONDS (default 120) on one core at
# low priority, from the seed movies and the corpus it has grown before.
# A crash, hang or sanitizer report stops it with a non-zero exit code and
# leaves the input as build/fuzz/crash-* (add it to the unit tests).
#   bash scripts/fuzz.sh [SECONDS] [extra libFuzzer options...]
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SECONDS_TO_RUN=${1:-120}
shift || true
OUT=$ROOT/build/fuzz

bash "$ROOT/scripts/setup.sh"
CXX=clang++ cmake -S "$ROOT/tests/fuzz" -B "$OUT" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$OUT" -j2 >/dev/null

SEEDS=$OUT/seeds
CORPUS=$OUT/corpus
mkdir -p "$SEEDS" "$CORPUS"
python3 "$ROOT/tests/fuzz/make_seeds.py" "$SEEDS"
cp "$ROOT"/assets/movies/*.swf "$ROOT"/tests/fixtures/movies/*.swf "$SEEDS"/ 2>/dev/null || true
# Inputs that once crashed the target run again on every start.
cp "$ROOT"/tests/fuzz/regressions/* "$SEEDS"/

cd "$OUT"
echo "fuzz: $OUT/fuzz_movie for $SECONDS_TO_RUN s (log: $OUT/fuzz.log)"
# New inputs go to the first folder; the seeds stay as they are. The
# timeout is generous: on a loaded machine ASan's allocator alone once
# stalled a 4 KB input that parses in milliseconds for over 10 s.
status=0
nice -n 10 "$OUT/fuzz_movie" "$CORPUS" "$SEEDS" -max_total_time="$SECONDS_TO_RUN" -max_len=16384 \
  -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 "$@" >"$OUT/fuzz.log" 2>&1 || status=$?
if [ $status -ne 0 ]; then
  tail -n 60 "$OUT/fuzz.log"
  echo "fuzz: FAILED (exit $status); the input is in $OUT as crash-*, timeout-*, oom-* or leak-*" >&2
  exit $status
fi
grep -E '^(stat::|Done)|cov: ' "$OUT/fuzz.log" | tail -n 8
echo "fuzz: no crash, hang or sanitizer report"
