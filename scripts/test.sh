#!/usr/bin/env bash
# Installs what is missing, lints the tree, builds everything and runs every
# test: the Linux build, then the Windows desktop build cross-compiled and
# run under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
started=$SECONDS
took() { echo "== $1 took $((SECONDS - step)) s"; step=$SECONDS; }
step=$SECONDS
# xmllint and junitparser read the JUnit files as CI systems do; Xvfb gives
# Wine a display for the desktop's message boxes; groff and
# man render the man pages; lintian, dpkg-deb, unzip and pefile look into the
# packages as users' tools do; GNU parallel, dash, an ssh server and
# client and a one-node Slurm (slurmctld, slurmd, munge) run the job list
# as its users' engines do; bindfs with fuse3 makes a share that refuses
# chmod. shellcheck, clang-format, clang-tidy and google benchmark's headers
# are the lint's.
bash scripts/install-deps.sh g++-mingw-w64-x86-64-posix wine64 wine clang \
  libclang-rt-14-dev libxml2-utils libxml2-dev python3-junitparser \
  groff-base man-db lintian dpkg-dev file unzip python3-pefile xvfb \
  bash-completion parallel dash openssh-server openssh-client \
  slurmctld slurmd slurm-client munge bindfs fuse3 \
  shellcheck clang-format clang-tidy libbenchmark-dev
took "installing"

bash scripts/lint.sh
took "the lint"

# The Linux build and every test, from a copy whose path holds a blank and
# an &: neither the build, the tests, the example nor the chain may care
# where the project lies.
spaced=$(mktemp -d)
trap 'rm -rf "$spaced"' EXIT
copy="$spaced/a folder & more/clone"
mkdir -p "$copy"
git ls-files -z | xargs -0 cp --parents -t "$copy"
(
  cd "$copy"
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build -j"$jobs"
  # Every test has a label (ctest -L, -LE) and a time limit of its own.
  ctest --test-dir build --show-only=json-v1 | python3 -c '
import json, sys
bare = [test["name"] for test in json.load(sys.stdin)["tests"]
        if not {"LABELS", "TIMEOUT"} <= {p["name"] for p in test.get("properties", [])}]
if bare:
    sys.exit("tests without a label or a time limit: " + " ".join(bare))'
  ctest --test-dir build --output-on-failure -j"$jobs"
  { bash scripts/run-example.sh && bash scripts/run-example.sh --parallel; } \
    >"$spaced/example" 2>&1 ||
    { cat "$spaced/example"; echo "the example failed in '$copy'"; exit 1; }
)
echo "the build, every test and the example (serial and parallel) work in '$copy'"
rm -rf "$spaced"
took "the Linux build and its tests"

# The portable fallbacks of tester/word_tricks.h (no SSE2, no 128-bit
# integers): HARNESS_PORTABLE must leave none of the tricks in it, and the
# unit tests must pass on the fallbacks. Only their target is built, and
# without optimization, which takes half the time (the asserts are on).
platform_tricks() {  # compiler options: the lines of word_tricks.h itself using them
  c++ -std=c++17 "$@" -E tester/word_tricks.h |
    awk '/^# [0-9]+ "/ { ours = ($3 ~ /word_tricks\.h"$/); next } ours' | grep -E '__int128|_mm_'
}
platform_tricks >/dev/null || { echo "word_tricks.h uses neither SSE2 nor __int128 here"; exit 1; }
if platform_tricks -DHARNESS_PORTABLE; then echo "HARNESS_PORTABLE leaves the lines above"; exit 1; fi
cmake -S . -B build-portable -DCMAKE_BUILD_TYPE=Debug -DHARNESS_PORTABLE=ON >/dev/null
cmake --build build-portable -j"$jobs" --target tester_unit_tests
./build-portable/tester/tester_unit_tests --gtest_brief=1
took "the portable build and its unit tests"

cmake -S . -B build-win -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
cmake --build build-win -j"$jobs"
ctest --test-dir build-win --output-on-failure
took "the Windows build and its tests under Wine"

# The .deb and the Windows zip, built and looked into as users get them.
bash scripts/package.sh
bash packaging/package_test.sh dist
took "the packages"

# Every test again with AddressSanitizer and UBSan: any finding fails the
# run. The slow ones (the Slurm cluster) ran once above.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHARNESS_SANITIZE=ON
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE slow
took "the sanitizer build and its tests"

bash fuzz/run.sh 15
took "the fuzzers"
echo "== the whole run took $((SECONDS - started)) s"
