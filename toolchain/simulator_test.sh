#!/usr/bin/env bash
# The stand-in simulator's memory.dmp for images that end anywhere around a
# page edge: zeros up to the origin, the image's bytes, zeros up to a whole
# number of 256-byte pages, and not one byte more.
# Usage: simulator_test.sh
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../tests/lib.sh"
cd "$work" || exit 1
#            origin bytes dump-size
for fill in "32 0 256" "32 1 256" "32 223 256" "32 224 256" "32 225 512" \
            "32 480 512" "0 0 256" "0 256 256" "0 257 512" "300 0 512"; do
  read -r origin count size <<<"$fill"
  begin "origin_${origin}_${count}_bytes"
  { echo "origin $origin"; for ((i = 0; i < count; i++)); do echo ab; done; } >t.map
  "$here/torv9-simu" -miu.ma -o
  { head -c "$origin" /dev/zero
    for ((i = 0; i < count; i++)); do printf '\xab'; done
    head -c $((size - origin - count)) /dev/zero; } >expected
  cmp -s expected memory.dmp ||
    fail "a dump of $(wc -c <memory.dmp) bytes, expected $size: $(cmp expected memory.dmp 2>&1)"
  end
done
finish simulator
