#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds velk3.html and tests it in Debian's chromium (driven by
# playwright-core from npm, which downloads no browser) against the built
# velk3img and velk3ris of a native build folder (default: build).
#   scripts/test-web.sh [BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ensure-packages.sh
# ca-certificates: npm fetches playwright-core over https; Debian's JPEG and
# WebP encoders make the tests' pictures.
ensure_packages chromium ca-certificates libjpeg-turbo-progs webp
# Any node of 18 or later does; Debian's comes with its npm.
command -v npm >/dev/null 2>&1 || ensure_packages nodejs npm
build=${1:-build}
if [ ! -x "$build/velk3img" ] || [ ! -x "$build/velk3ris" ]; then
  ensure_packages g++ cmake make pkg-config libgtest-dev libstb-dev libcli11-dev \
    libjpeg62-turbo-dev libpng-dev libgif-dev libwebp-dev liblcms2-dev libexif-dev zlib1g-dev
  cmake -S . -B "$build" >/dev/null
  cmake --build "$build" -j "$(build_jobs)" --target velk3ris velk3img >/dev/null
fi
scripts/build-web.sh
(cd web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
VELK_PAGE=build-web/velk3.html VELK3IMG="$build/velk3img" VELK3RIS="$build/velk3ris" \
  node --test web/tests/
