#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds velk3ris and velk3img and starts velk3ris in a fresh copy of the
# demo folder (scripts/demo-session.sh: on a terminal, the groups to type
# are kept on screen beside it, or typed by the demo itself).
set -euo pipefail
cd "$(dirname "$0")"
. scripts/ensure-packages.sh
# velk3img too, so that the first command of the README gives both programs.
ensure_packages g++ cmake make pkg-config libstb-dev libcli11-dev libjpeg62-turbo-dev libpng-dev \
  libgif-dev libwebp-dev liblcms2-dev libexif-dev binutils-m68k-linux-gnu

# The build says how far it is, and shows the end of its log when it fails;
# the whole log is build/demo-build.log.
log=build/demo-build.log
mkdir -p build
: >"$log"
build_failed() {
  echo >&2
  echo "The build failed. The end of its log ($(pwd)/$log):" >&2
  tail -n 40 "$log" >&2
  exit "$1"
}
# How far the build is, from its own progress lines ("[ 43%]" of make,
# "[12/140]" of ninja): on a terminal one figure that changes, otherwise
# the tens of per cent as they are passed, on one line.
terminal=0
[ -t 1 ] && terminal=1
progress() {
  awk -v terminal="$terminal" '
    match($0, /^\[ *[0-9]+%\]/) { p = substr($0, RSTART + 1, RLENGTH - 3) + 0 }
    match($0, /^\[[0-9]+\/[0-9]+\]/) {
      split(substr($0, RSTART + 1, RLENGTH - 2), f, "/")
      p = int(f[1] * 100 / f[2])
    }
    p > shown {
      if (terminal) { printf "\r  %3d%%", p; shown = p }
      else { while (shown + 10 <= p) { shown += 10; printf " %d%%", shown } }
      fflush()
    }
    END { if (terminal || shown > 0) print "" }'
}
echo "Building velk3ris and velk3img (about a minute the first time)..."
status=0
cmake --preset default >>"$log" 2>&1 || status=$?
[ "$status" -eq 0 ] || build_failed "$status"
cmake --build --preset default -j "$(build_jobs)" 2>&1 | tee -a "$log" | progress ||
  status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || build_failed "$status"

echo "Built: $(pwd)/build/velk3ris and $(pwd)/build/velk3img"
exec scripts/demo-session.sh build
