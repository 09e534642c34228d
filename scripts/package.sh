#!/usr/bin/env bash
# Builds the two packages into dist/: the Debian package of tester and
# scriptgen (Release build) and the Windows zip of tester.exe (mingw-w64).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
bash scripts/install-deps.sh dpkg-dev file g++-mingw-w64-x86-64-posix
mkdir -p dist

cmake -S . -B build-pkg -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-pkg -j"$jobs"
(cd build-pkg && cpack -G DEB -B "$PWD/packages" >/dev/null)

cmake -S . -B build-pkg-win -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
cmake --build build-pkg-win -j"$jobs"
(cd build-pkg-win && cpack -G ZIP -B "$PWD/packages" >/dev/null)

cp build-pkg/packages/*.deb build-pkg-win/packages/*.zip dist/
ls -l dist/
