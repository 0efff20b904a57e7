#!/bin/sh
# walk-documents.sh <output folder> [<language>]: runs the documents walk of
# the build (documents_walk, see documents/tests/walk/WalkProgram.cpp) under
# a virtual display, in the client's language of that index in lng.ini (0
# English, the default; 1 Russian). The build is VT_BUILD_DIR, else build/.
# Compare two walks with scripts/compare-walk.sh.
set -eu

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 <output folder> [<language index>]" >&2
  exit 2
fi
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${VT_BUILD_DIR:-$ROOT/build}"
export VT_STAGE_DIR="$BUILD/stage"
export VT_LOOK_LANG="${2:-0}"
# The same screen, locale, style and day on every run, so that two walks
# differ only where the program does: the program shows today's date in
# places, so the walk runs on the working day it sets (faketime; the clock
# runs on from there, and the timers' clock is left alone).
export LC_ALL=C.UTF-8
unset QT_QPA_PLATFORM QT_STYLE_OVERRIDE QT_SCALE_FACTOR
export FAKETIME_DONT_FAKE_MONOTONIC=1
exec faketime "2024-03-20 08:00:00" \
  xvfb-run -a -s "-screen 0 1600x1200x24" "$BUILD/documents/tests/walk/documents_walk" "$1"
