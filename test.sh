#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs every test, stage by stage:
#   static      clang-format, clang-tidy and cppcheck over the sources
#   fuzz        each fuzz target for 30 seconds on its kept corpus
#   valgrind    the end-to-end suite with the program under valgrind memcheck
#   page        the page velk3.html in chromium, against velk3img and velk3ris
#   emulators   every picture of velk3.bin on the screen of blastem and of
#               mednafen, PAL and NTSC, and a table of faults each must catch
#   windows     the Windows programs, cross-built, through the end-to-end
#               suite under Wine
#   packages    the .deb (lintian) unpacked and run, the Windows .zip
#   sanitizers  every test, built with warnings as errors, AddressSanitizer
#               and UndefinedBehaviorSanitizer
#   fresh       with VELK_FRESH_DEBIAN=1 only: ./demo.sh and ./test.sh, each
#               alone on a fresh Debian 12 root (scripts/test-fresh-debian.sh,
#               as root)
# It stops at the first stage that fails, and ends with a summary of the
# stages run: each passed or failed, and its time.
#   VELK_STAGES="page windows"  only these stages (any of the names above)
#   VELK_VERBOSE=1              the Windows stage lists the tests it skipped
set -euo pipefail
cd "$(dirname "$0")"
. scripts/ensure-packages.sh

all_stages=(static fuzz valgrind page emulators windows packages sanitizers fresh)
declare -A titles=([static]="static analysis" [fuzz]="fuzzers" [valgrind]="valgrind memcheck"
  [page]="the page in chromium" [emulators]="two emulators" [windows]="Windows under Wine"
  [packages]="packages" [sanitizers]="sanitizers" [fresh]="fresh Debian 12")
selected=${VELK_STAGES:-${all_stages[*]}}
read -r -a stages <<<"${selected//,/ }"
for stage in "${stages[@]}"; do
  [ -n "${titles[$stage]:-}" ] ||
    { echo "test.sh: VELK_STAGES names \"$stage\"; the stages are ${all_stages[*]}" >&2; exit 2; }
done

# Everything the stages install for themselves, at once.
ensure_packages g++ cmake make pkg-config libgtest-dev locales valgrind clang libclang-rt-14-dev \
  clang-format clang-tidy cppcheck g++-mingw-w64-x86-64 wine wine64 libstb-dev \
  libcli11-dev libjpeg62-turbo-dev libpng-dev libgif-dev libwebp-dev binutils-m68k-linux-gnu \
  liblcms2-dev libexif-dev zlib1g-dev dpkg-dev lintian file emscripten chromium \
  libz-mingw-w64-dev nasm autoconf automake libtool autopoint debian-archive-keyring \
  ca-certificates python3 blastem mednafen xvfb xdotool x11-apps tmux

# The Windows build of the tests may use a decoder older than the Linux
# build's when the archive no longer gives the same version (it says so);
# scripts/package.sh run by hand never does.
export VELK_ALLOW_OLDER_DECODERS=1

# The native build under valgrind; the page and the emulators test its
# programs too.
valgrind_build() {
  cmake --preset valgrind >/dev/null
  cmake --build --preset valgrind -j "$(build_jobs)" >/dev/null
}

stage_static() { scripts/static-analysis.sh; }
stage_fuzz() { fuzz/run.sh -max_total_time=30; }
stage_valgrind() {
  valgrind_build
  VELK_PROGRAM_WRAPPER="valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite" \
    ctest --preset valgrind -j "$(build_jobs)"
}
stage_page() {
  valgrind_build
  scripts/test-web.sh build-valgrind
}
stage_emulators() {
  valgrind_build
  scripts/test-emulators.sh build-valgrind
}
# Under Wine the tests that need what only POSIX gives (signals reaching the
# program past the wrapper, symbolic links, other users, letter case in file
# names) skip themselves. ctest lists them at the end of each run: here they
# are counted in one line, the list stays in the stage's log (or on the
# screen too, with VELK_VERBOSE=1).
windows_log=build-wine/test-windows.log
stage_windows() {
  mkdir -p build-wine
  if [ "${VELK_VERBOSE:-}" = 1 ]; then
    scripts/test-windows.sh 2>&1 | tee "$windows_log"
  else
    scripts/test-windows.sh 2>&1 | tee "$windows_log" | skipped_in_one_line
  fi
}
skipped_in_one_line() {
  awk -v logfile="$windows_log" '
    function said() {
      if (skipped == 1) printf "1 test skipped: it needs POSIX features that Windows lacks (its name: %s)\n", logfile
      if (skipped > 1) printf "%d tests skipped: they need POSIX features that Windows lacks (the list: %s)\n", skipped, logfile
      listing = 0; skipped = 0
    }
    /^The following tests did not run:/ { listing = 1; next }
    listing && /^[ \t]+[0-9]+ - / { skipped++; next }
    listing { said() }
    { print; fflush() }
    END { said() }'
}
stage_packages() { scripts/test-package.sh; }
stage_sanitizers() {
  cmake --preset sanitize >/dev/null
  cmake --build --preset sanitize -j "$(build_jobs)"
  ctest --preset sanitize -j "$(build_jobs)"
}
# The README's quick start on a fresh Debian 12 root, when asked for (it
# takes a while and needs root).
stage_fresh() { scripts/test-fresh-debian.sh; }

# The summary, at the end of the run or at the stage that failed: every
# stage selected, with what became of it.
declare -A results=() seconds=()
current=""
summary() {
  local status=$? stage
  if [ -n "$current" ]; then
    results[$current]=failed seconds[$current]=$((SECONDS - began))
  fi
  trap - EXIT
  echo
  echo "== summary"
  for stage in "${stages[@]}"; do
    if [ -n "${results[$stage]:-}" ]; then
      printf '  %-22s %-7s %6d s\n' "${titles[$stage]}" "${results[$stage]}" "${seconds[$stage]}"
    elif [ "$stage" = fresh ] && [ "${VELK_FRESH_DEBIAN:-}" != 1 ]; then
      printf '  %-22s %s\n' "${titles[$stage]}" "not asked for (VELK_FRESH_DEBIAN=1)"
    else
      printf '  %-22s %s\n' "${titles[$stage]}" "not run"
    fi
  done
  if [ -n "$current" ]; then
    echo "test.sh: the stage \"${titles[$current]}\" failed (status $status), after $SECONDS s"
    [ "$status" -ne 0 ] || status=1
  elif [ "$status" -eq 0 ]; then
    echo "test.sh: every stage passed, in $SECONDS s"
  fi
  exit "$status"
}
trap summary EXIT

for stage in "${stages[@]}"; do
  [ "$stage" = fresh ] && [ "${VELK_FRESH_DEBIAN:-}" != 1 ] && continue
  echo "== ${titles[$stage]}"
  current=$stage began=$SECONDS
  "stage_$stage"
  results[$stage]=passed seconds[$stage]=$((SECONDS - began))
  current=""
done
