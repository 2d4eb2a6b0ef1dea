#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The page's speed and memory against velk3img's, in the same run: a 12 MP
# JPEG photo and a 320 x 240 one, each imported by velk3.html in Debian's
# chromium (velk3img's decoders and import in WebAssembly, timed inside the
# page) and by `velk3img import`, both on one core (taskset -c 0), each
# several times by turns; the median and the fastest of each, and their
# ratios (the fastest says least of what else the machine was doing). Then the memory: the
# peak of velk3img (its maximum resident set) and what the tab holds after
# one photo and after five (the WebAssembly memory, which never shrinks, and
# the script heap).
#   bench/page_speed.sh [NATIVE_BUILD_FOLDER] [ROUNDS]   (default build, 11)
# VELK_PAGE names another page than build-web/velk3.html.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ensure-packages.sh
ensure_packages chromium libjpeg-turbo-progs util-linux
build=${1:-build}
rounds=${2:-11}
[ -x "$build/velk3img" ] || { echo "no $build/velk3img: build it first" >&2; exit 1; }
[ -n "${VELK_PAGE:-}" ] || [ -f build-web/velk3.html ] || scripts/build-web.sh
[ -d web/node_modules/playwright-core ] ||
  (cd web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
VELK_PAGE=${VELK_PAGE:-build-web/velk3.html} VELK3IMG="$build/velk3img" VELK_ROUNDS=$rounds VELK_WORK=$work \
  NODE_PATH=$PWD/web/node_modules taskset -c 0 node bench/page_speed.js
