#!/bin/sh
# Builds the system and runs every test.
set -eu
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/setup.sh"
ctest --test-dir "${VT_BUILD_DIR:-$ROOT/build}" -j "$(nproc)" --output-on-failure
