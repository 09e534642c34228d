#!/usr/bin/env bash
# The stand-in simulator's memory.dmp for images that end anywhere around a
# page edge: zeros up to the origin, the image's bytes, zeros up to a whole
# number of 256-byte pages, and not one byte more.
# Usage: simulator_test.sh
set -u
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passes=0
failures=0
cd "$work" || exit 1
#            origin bytes dump-size
for fill in "32 0 256" "32 1 256" "32 223 256" "32 224 256" "32 225 512" \
            "32 480 512" "0 0 256" "0 256 256" "0 257 512" "300 0 512"; do
  read -r origin count size <<<"$fill"
  { echo "origin $origin"; for ((i = 0; i < count; i++)); do echo ab; done; } >t.map
  "$here/torv9-simu" -miu.ma -o
  { head -c "$origin" /dev/zero
    for ((i = 0; i < count; i++)); do printf '\xab'; done
    head -c $((size - origin - count)) /dev/zero; } >expected
  if cmp -s expected memory.dmp; then
    passes=$((passes + 1))
  else
    echo "FAIL origin $origin, $count bytes: a dump of $(wc -c <memory.dmp) bytes," \
      "expected $size: $(cmp expected memory.dmp 2>&1)"
    failures=$((failures + 1))
  fi
done
echo "simulator: $passes passed, $failures failed"
[ "$failures" = 0 ]
