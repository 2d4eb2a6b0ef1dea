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
# The presets windows and windows-tests (CMakePresets.json) let pkg-config
# see the cross-built libraries and MinGW-w64's zlib, nothing of this
# machine's own.
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(build_jobs)" --target velk3ris velk3img >/dev/null
cmake -S tests/windows -B build-windows/test-tools \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-windows/test-tools -j "$(build_jobs)" >/dev/null
# The tests in this process, in a build of their own: GoogleTest needs the
# compilers of the POSIX thread model, and none of it goes into the programs.
cmake --preset windows-tests >/dev/null
cmake --build --preset windows-tests -j "$(build_jobs)" --target windows_unit_tests >/dev/null
echo "built build-windows/velk3ris.exe and build-windows/velk3img.exe"
