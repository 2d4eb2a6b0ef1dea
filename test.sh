#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs every test:
#   1. clang-format, clang-tidy and cppcheck over the sources
#   2. each fuzz target for 30 seconds on its kept corpus
#   3. the end-to-end suite with the program under valgrind memcheck
#   4. the page velk3.html in chromium, against velk3img and velk3ris
#   5. every picture of velk3.bin on the screen of blastem and of mednafen,
#      PAL and NTSC, and a table of faults each of them must catch
#   6. the Windows program, cross-built, through the end-to-end suite under Wine,
#      and the packages: the .deb (lintian) unpacked and run, the Windows .zip
#   7. every test, built with warnings as errors, AddressSanitizer and
#      UndefinedBehaviorSanitizer
#   8. with VELK_FRESH_DEBIAN=1 only: ./demo.sh and ./test.sh, each alone on
#      a fresh Debian 12 root (scripts/test-fresh-debian.sh, as root)
set -euo pipefail
cd "$(dirname "$0")"
. scripts/ensure-packages.sh
# Everything the steps below install for themselves, at once.
ensure_packages g++ cmake make pkg-config libgtest-dev locales valgrind clang libclang-rt-14-dev \
  clang-format clang-tidy cppcheck g++-mingw-w64-x86-64 wine wine64 libstb-dev \
  libcli11-dev libjpeg62-turbo-dev libpng-dev libgif-dev libwebp-dev binutils-m68k-linux-gnu \
  liblcms2-dev libexif-dev zlib1g-dev dpkg-dev lintian file emscripten chromium \
  libz-mingw-w64-dev nasm autoconf automake libtool autopoint debian-archive-keyring \
  ca-certificates python3 blastem mednafen xvfb xdotool x11-apps

# The Windows build of the tests may use a decoder older than the Linux
# build's when the archive no longer gives the same version (it says so);
# scripts/package.sh run by hand never does.
export VELK_ALLOW_OLDER_DECODERS=1

scripts/static-analysis.sh
fuzz/run.sh -max_total_time=30

echo "== valgrind memcheck"
cmake --preset valgrind >/dev/null
cmake --build --preset valgrind -j "$(build_jobs)" >/dev/null
VELK_PROGRAM_WRAPPER="valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite" \
  ctest --preset valgrind -j "$(build_jobs)"

echo "== the page in chromium"
scripts/test-web.sh build-valgrind

echo "== two emulators"
scripts/test-emulators.sh build-valgrind

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$(build_jobs)"

echo "== Windows program under Wine"
scripts/test-windows.sh

echo "== packages"
scripts/test-package.sh

echo "== sanitizers"
ctest --preset sanitize -j "$(build_jobs)"

# The README's quick start on a fresh Debian 12 root, when asked for (it
# takes a while and needs root): scripts/test-fresh-debian.sh.
if [ "${VELK_FRESH_DEBIAN:-}" = 1 ]; then
  echo "== the quick start on a fresh Debian 12"
  scripts/test-fresh-debian.sh
fi
