#!/bin/bash
# Builds both trees, then runs every test of build/win64 under wine64 on a
# private X server (see tests/rig). The exit code is ctest's.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bash "$ROOT/scripts/build.sh"
# Each test program sets its own limit; this one catches any that does not.
status=0
ctest --test-dir "$ROOT/build/win64" --output-on-failure --no-tests=error --timeout 1500 "$@" || status=$?

# The whole suite also fuzzes the movie parser natively for a bounded time
# (JATEKOK_FUZZ_SECONDS, default 120; 0 skips it), after the Wine tests
# rather than beside them: the machine has two cores.
if [ $# -eq 0 ] && [ "${JATEKOK_FUZZ_SECONDS:-120}" != 0 ]; then
  bash "$ROOT/scripts/fuzz.sh" "${JATEKOK_FUZZ_SECONDS:-120}" || status=$?
fi
exit $status
