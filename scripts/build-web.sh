#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the page build-web/velk3.html: one file with its WebAssembly inside
# (emscripten's single-file output), made from velk3img's engine and
# decoders, the firmware library and the page's glue in web/, by the same
# CMake lists as the programs (configured with emcmake: the Emscripten
# branch of the top CMakeLists.txt, web/CMakeLists.txt). The decoding
# libraries are built for WebAssembly first (scripts/build-web-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ensure-packages.sh
ensure_packages emscripten cmake make pkg-config libstb-dev
scripts/build-web-deps.sh

out=build-web
# Emscripten runs its tools with node; with a node that is not Debian's own
# it finds its modules only through NODE_PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# Debian's emscripten comes with its system libraries built, in a cache it
# only reads (FROZEN_CACHE): any user builds with it as it is. A cache of
# one's own would be empty, and a frozen cache is never filled.
if [ -n "${EM_CACHE:-}" ] && [ ! -f "$EM_CACHE/sysroot_install.stamp" ]; then
  echo "EM_CACHE=$EM_CACHE holds no emscripten system libraries: building with Debian's" >&2
  unset EM_CACHE
fi
# emcmake names node --experimental-wasm-threads to run check programs, a
# flag node 20 no longer knows: node as it is.
PKG_CONFIG_LIBDIR=$PWD/$out/deps/prefix/lib/pkgconfig emcmake cmake -S . -B "$out" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" \
  -DVELK_WERROR=ON >/dev/null
cmake --build "$out" -j "${VELK_WEB_JOBS:-$(build_jobs)}"
echo "built $out/velk3.html ($(stat -c %s "$out/velk3.html") bytes)"
