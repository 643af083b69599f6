#!/bin/bash
# Builds both trees, then runs every test of build/win64 under wine64 on a
# private X server (see tests/rig). The exit code is ctest's.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bash "$ROOT/scripts/build.sh"
# Each test program sets its own limit; this one catches any that does not.
ctest --test-dir "$ROOT/build/win64" --output-on-failure --no-tests=error --timeout 1500 "$@"
