#!/bin/sh
# compare-walk.sh <before> <after> [<differences>]: compares the output folders
# of two documents walks (documents_walk). The figures files must be equal;
# the pictures are compared pixel by pixel (ImageMagick's compare, metric AE),
# and every picture that differs, or is in one folder only, is listed. Given a
# third folder, a picture of each difference is written there. Exits 0 when
# the walks are equal, 1 when they differ, 2 on wrong use.
set -u

if [ $# -lt 2 ] || [ $# -gt 3 ] || [ ! -d "$1" ] || [ ! -d "$2" ]; then
  echo "usage: $0 <before folder> <after folder> [<differences folder>]" >&2
  exit 2
fi
before=$1
after=$2
differences=${3:-}
if [ -n "$differences" ]; then
  mkdir -p "$differences"
fi

status=0
if ! diff -u "$before/figures.txt" "$after/figures.txt"; then
  echo "The figures differ."
  status=1
fi

pictures=$( (cd "$before" && ls -- *.png 2>/dev/null; cd "$after" && ls -- *.png 2>/dev/null) | sort -u)
for picture in $pictures; do
  if [ ! -f "$before/$picture" ]; then
    echo "Only after: $picture"
    status=1
    continue
  fi
  if [ ! -f "$after/$picture" ]; then
    echo "Only before: $picture"
    status=1
    continue
  fi
  target=null:
  if [ -n "$differences" ]; then
    target="$differences/$picture"
  fi
  # compare writes the count of differing pixels to its error output.
  pixels=$(compare -metric AE "$before/$picture" "$after/$picture" "$target" 2>&1)
  case $? in
    0) ;;
    1) echo "Differs: $picture ($pixels pixels)"; status=1 ;;
    *) echo "Differs: $picture ($pixels)"; status=1 ;;
  esac
done

if [ "$status" -eq 0 ]; then
  echo "The walks are equal."
fi
exit "$status"
