#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the end-to-end tests labelled "windows" (everything that drives the
# programs through pipes and on a console; tests/CMakeLists.txt) against the
# Windows programs under Wine, velk3img.exe compared with the Linux velk3img
# byte for byte, headless: a console program needs no display,
# and the console tests give it Wine's console on a pseudo-terminal. The
# tests themselves are native programs, built here (the preset wine). First
# the tests that run in this process, built as a Windows program
# (scripts/build-windows.sh), run under Wine themselves.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ensure-packages.sh
ensure_packages wine wine64 g++ cmake make pkg-config libgtest-dev locales libstb-dev libcli11-dev \
  libjpeg62-turbo-dev libpng-dev libgif-dev libwebp-dev liblcms2-dev libexif-dev zlib1g-dev
scripts/build-windows.sh
cmake --preset wine >/dev/null
# Only the test programs labelled windows (tests/CMakeLists.txt), and what
# they run natively to compare with.
cmake --build --preset wine -j "$(build_jobs)" --target end_to_end_tests windows_tests \
  velk3img_tests velk3img_windows_tests >/dev/null
# Wine's prefix is made once (it takes a while) and kept in the build folder.
export WINEPREFIX="$PWD/build-windows/wineprefix" WINEDEBUG=-all
# A server left running for this prefix (by a run that was killed) would
# keep `wineserver -w` waiting for ever: stop it first.
timeout 30 wineserver -k 2>/dev/null || true
[ -d "$WINEPREFIX" ] || { echo "making the Wine prefix"; timeout 300 wineboot --init >/dev/null 2>&1 || true; }
# wineboot returns while the server may still be setting the prefix up, and a
# program started meanwhile can fail to start at all: wait for it to finish
# (for a bounded time), then keep one server running for the whole run.
timeout 300 wineserver -w || { echo "the Wine server for $WINEPREFIX did not settle" >&2; exit 1; }
wineserver -p
trap 'timeout 30 wineserver -k 2>/dev/null || true' EXIT
echo "== the tests in this process, as a Windows program"
wine build-windows/unit-tests/tests/windows_unit_tests.exe --gtest_brief=1
export VELK3RIS_PROGRAM="$PWD/build-windows/velk3ris.exe" VELK_PROGRAM_WRAPPER=wine
export VELK3IMG_PROGRAM="$PWD/build-windows/velk3img.exe"
export VELK_CONSOLE_DRIVER="$PWD/build-windows/test-tools/console_driver.exe"
# With redirected input and output and no console, the Windows programs read
# and write code page 866.
export VELK_PROGRAM_CHARSET=cp866 VELK_PROPERTY_RUNS=40
# A run that finds no test (a build without them, a label renamed) fails.
ctest --test-dir build-wine -L '^windows$' -j "$(build_jobs)" --timeout 600 --output-on-failure \
  --no-tests=error
# The console tests once more in the setting Russian users have (ANSI 1251,
# OEM and console 866; the first run's is a Latin one, 1252 and 437).
echo "== the console tests in a Russian setting"
VELK_WINE_LOCALE=ru_RU VELK_WINE_STOP_RUNS=40 ctest --test-dir build-wine -L '^windows$' \
  -R '^(WindowsConsole\.|Events/|CodePages/|Encodings/|AnswersFiles\.)' -j "$(build_jobs)" \
  --timeout 600 --output-on-failure --no-tests=error
