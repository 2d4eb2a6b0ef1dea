#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds velk3ris and starts it in a fresh copy of the demo folder.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/ensure-packages.sh
# velk3img too, so that the first command of the README gives both programs.
ensure_packages g++ cmake make pkg-config libstb-dev libcli11-dev libjpeg62-turbo-dev libpng-dev \
  libgif-dev libwebp-dev liblcms2-dev libexif-dev binutils-m68k-linux-gnu

cmake --preset default >/dev/null
cmake --build --preset default -j "$(build_jobs)" >/dev/null

rm -rf build/demo-run
cp -r build/demo build/demo-run
cat <<TEXT
Built: $(pwd)/build/velk3ris and $(pwd)/build/velk3img
Demo folder: $(pwd)/build/demo-run
Answer the question with y, then type these 16 groups (from ris1.palette),
one after another:
  $(tr '\n' ' ' < build/demo-run/ris1.palette)
Press Enter to start velk3ris there.
TEXT
[ -t 0 ] && read -r _
cd build/demo-run
exec ../velk3ris
