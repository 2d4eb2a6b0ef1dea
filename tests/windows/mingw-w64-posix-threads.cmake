# SPDX-License-Identifier: GPL-3.0-or-later
# The cross build of the Windows tests that run in this process
# (tests/CMakeLists.txt, VELK_BUILD_WINDOWS_TESTS): the project's MinGW-w64
# toolchain with the compilers of Debian's POSIX thread model. GoogleTest
# needs std::mutex, which the default (Windows' own threads) lacks; the
# program's code uses no threads, so it is compiled the same either way.
#   cmake --preset windows-tests   (or by hand:)
#   cmake -S . -B build-windows/unit-tests \
#     -DCMAKE_TOOLCHAIN_FILE=tests/windows/mingw-w64-posix-threads.cmake \
#     -DVELK_BUILD_TESTS=ON -DVELK_BUILD_WINDOWS_TESTS=ON
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/mingw-w64-x86_64.cmake)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
