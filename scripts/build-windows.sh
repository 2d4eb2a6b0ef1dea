#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the Windows programs, build-windows/velk3ris.exe and
# build-windows/velk3img.exe, statically linked, with Debian's MinGW-w64
# (velk3img's decoders first, scripts/build-windows-deps.sh); and the Windows
# side of the tests: build-windows/test-tools/console_driver.exe
# (tests/windows), and the tests that run in this process as a Windows
# program, build-windows/unit-tests/tests/windows_unit_tests.exe
# (tests/CMakeLists.txt), with GoogleTest from Debian's sources.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ensure-packages.sh
ensure_packages g++-mingw-w64-x86-64 cmake make pkg-config libz-mingw-w64-dev nasm dpkg-dev \
  debian-archive-keyring ca-certificates autoconf automake libtool autopoint libstb-dev libcli11-dev \
  g++-mingw-w64-x86-64-posix googletest
scripts/build-windows-deps.sh
toolchain="$PWD/cmake/mingw-w64-x86_64.cmake"
# pkg-config sees the cross-built libraries and MinGW-w64's zlib, nothing of
# this machine's own.
export PKG_CONFIG_LIBDIR="$PWD/build-windows/deps/prefix/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig"
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DVELK_BUILD_TESTS=OFF -DVELK_WERROR=ON >/dev/null
cmake --build build-windows -j "$(build_jobs)" --target velk3ris velk3img >/dev/null
cmake -S tests/windows -B build-windows/test-tools -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-windows/test-tools -j "$(build_jobs)" >/dev/null
# The tests in this process, in a build of their own: GoogleTest needs the
# compilers of the POSIX thread model, and none of it goes into the programs.
cmake -S . -B build-windows/unit-tests \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/tests/windows/mingw-w64-posix-threads.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DVELK_BUILD_TESTS=ON -DVELK_BUILD_WINDOWS_TESTS=ON \
  -DVELK_WERROR=ON >/dev/null
cmake --build build-windows/unit-tests -j "$(build_jobs)" --target windows_unit_tests >/dev/null
echo "built build-windows/velk3ris.exe and build-windows/velk3img.exe"
