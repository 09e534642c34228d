#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the Linux
# build, then the Windows desktop build cross-compiled and run under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
# xmllint and junitparser read the JUnit files as CI systems do; Xvfb gives
# Wine a display for the desktop's message boxes; groff and
# man render the man pages; lintian, dpkg-deb, unzip and pefile look into the
# packages as users' tools do; GNU parallel, dash, an ssh server and
# client and a one-node Slurm (slurmctld, slurmd, munge) run the job list
# as its users' engines do; bindfs with fuse3 makes a share that refuses
# chmod.
bash scripts/install-deps.sh g++-mingw-w64-x86-64-posix wine64 wine clang \
  libclang-rt-14-dev libxml2-utils libxml2-dev python3-junitparser \
  groff-base man-db lintian dpkg-dev file unzip python3-pefile xvfb \
  bash-completion parallel dash openssh-server openssh-client \
  slurmctld slurmd slurm-client munge bindfs fuse3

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
  ctest --test-dir build --output-on-failure -j"$jobs"
  { bash scripts/run-example.sh && bash scripts/run-example.sh --parallel; } \
    >"$spaced/example" 2>&1 ||
    { cat "$spaced/example"; echo "the example failed in '$copy'"; exit 1; }
)
echo "the build, every test and the example (serial and parallel) work in '$copy'"
rm -rf "$spaced"

cmake -S . -B build-win -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
cmake --build build-win -j"$jobs"
ctest --test-dir build-win --output-on-failure

# The .deb and the Windows zip, built and looked into as users get them.
bash scripts/package.sh
bash packaging/package_test.sh dist

# Every test again with AddressSanitizer and UBSan: any finding fails the
# run. The slow ones (the Slurm cluster) ran once above.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHARNESS_SANITIZE=ON
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE slow

bash fuzz/run.sh 15
