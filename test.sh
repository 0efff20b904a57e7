#!/bin/sh
# Builds the system and runs every test.
set -eu
ROOT="$(cd "$(dirname "$0")" && pwd)"
# The tests have a build of their own, unoptimised: it builds in half the
# time, and the tests wait on the database and the server, not on the code.
VT_BUILD_TYPE=Tests
VT_BUILD_DIR="${VT_BUILD_DIR:-$ROOT/build-tests}"
export VT_BUILD_TYPE VT_BUILD_DIR
"$ROOT/scripts/setup.sh"
# The tests wait on their servers and databases as much as they compute: two
# more than the cores keep the cores busy.
ctest --test-dir "$VT_BUILD_DIR" -j "$(( $(nproc) + 2 ))" --output-on-failure
