#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds velk3img's decoders for the page, as static WebAssembly libraries
# made with Debian's emscripten, into build-web/deps (run by
# scripts/build-web.sh): libjpeg-turbo (without its SIMD code, which is for
# x86 and ARM), libpng, zlib, giflib, libwebp (with demux), lcms2 and
# libexif, each from Debian's source package of the version the Linux build
# uses, fetched as scripts/build-windows-deps.sh fetches them for Windows
# (scripts/debian-sources.sh: a private deb-src list of this machine's own
# mirrors, the version checks, $deps/src/NAME.version). zlib comes from
# Debian's source package zlib too, and so does minizip (its
# contrib/minizip: zip.c and ioapi.c), with which the page writes a zip of
# what it made. A library is built once; a rerun finds it done and returns
# at once.
#
# pkg-config finds everything in deps/prefix/lib/pkgconfig
# (PKG_CONFIG_LIBDIR), with stb, header-only, as Debian's package for this
# machine holds it.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ensure-packages.sh
. scripts/debian-sources.sh
ensure_packages emscripten cmake make dpkg-dev debian-archive-keyring ca-certificates autoconf \
  automake libtool autopoint pkg-config libstb-dev
# Emscripten runs its tools with node; with a node that is not Debian's own
# it finds its modules only through NODE_PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# The configure checks run their WebAssembly programs with node; emscripten
# 3.1.6 loads a program's .wasm with fetch whenever there is one, and a node
# of 18 or later has one that takes no file name.
export NODE_OPTIONS="${NODE_OPTIONS:+$NODE_OPTIONS }--no-experimental-fetch"

deps=$PWD/build-web/deps
prefix=$deps/prefix
mkdir -p "$deps/src" "$deps/logs" "$prefix/lib/pkgconfig" "$prefix/include"

# name of the Debian source package, and the -dev package whose version the
# Linux build links
sources=(libjpeg-turbo:libjpeg62-turbo-dev libpng1.6:libpng-dev giflib:libgif-dev
  libwebp:libwebp-dev lcms2:liblcms2-dev libexif:libexif-dev zlib:zlib1g-dev)
built_for=velk3.html
platform="the page"

# The same optimisation as the page's own code (the top CMakeLists.txt):
# WebAssembly's vector instructions where the compiler finds loops for them.
web_cflags="-O3 -msimd128"
jobs=$(( $(build_jobs) / 7 > 1 ? $(build_jobs) / 7 : 1 ))
web_cmake() {  # web_cmake SOURCE BUILD OPTIONS...
  local src=$1 build=$2
  shift 2
  # emcmake runs check programs with node --experimental-wasm-threads, a flag
  # node 20 no longer knows: node as it is.
  emcmake cmake -S "$src" -B "$build" -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$web_cflags -DNDEBUG" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@"
  cmake --build "$build" -j "$jobs"
  cmake --install "$build"
}
web_configure() {  # web_configure SOURCE OPTIONS...
  local src=$1
  shift
  (cd "$src" && CFLAGS="$web_cflags" CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" \
    PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" emconfigure ./configure --prefix="$prefix" \
    --disable-shared --enable-static "$@" && emmake make -j "$jobs" && emmake make install)
}

build_libjpeg_turbo() {
  web_cmake "$deps/src/libjpeg-turbo" "$deps/build/libjpeg-turbo" -DENABLE_SHARED=OFF \
    -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
}
# libpng needs zlib built first.
build_libpng1_6() {
  while [ ! -f "$prefix/stamps/zlib" ]; do
    [ -f "$deps/logs/zlib.failed" ] && return 1
    sleep 1
  done
  web_configure "$deps/src/libpng1.6" --disable-hardware-optimizations --disable-tools
}
# giflib has a plain Makefile for the build machine only: its library
# sources, compiled here.
build_giflib() {
  local src=$deps/src/giflib
  local objects=()
  for f in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
    emcc $web_cflags -c "$src/$f.c" -o "$deps/build/giflib-$f.o"
    objects+=("$deps/build/giflib-$f.o")
  done
  rm -f "$prefix/lib/libgif.a"
  emar rcs "$prefix/lib/libgif.a" "${objects[@]}"
  cp "$src/gif_lib.h" "$prefix/include/"
  local version
  version=$(sed -n 's/^VERSION=//p' "$src/Makefile" | head -1)
  printf 'prefix=%s\nName: libgif\nDescription: giflib\nVersion: %s\n%s\n%s\n' "$prefix" \
    "${version:-5}" 'Libs: -L${prefix}/lib -lgif' 'Cflags: -I${prefix}/include' \
    >"$prefix/lib/pkgconfig/libgif.pc"
}
build_libwebp() {
  local off=()
  for tool in ANIM_UTILS CWEBP DWEBP GIF2WEBP IMG2WEBP VWEBP WEBPINFO WEBPMUX EXTRAS WEBP_JS; do
    off+=("-DWEBP_BUILD_$tool=OFF")
  done
  web_cmake "$deps/src/libwebp" "$deps/build/libwebp" "${off[@]}" -DWEBP_BUILD_LIBWEBPMUX=OFF \
    -DWEBP_ENABLE_SIMD=OFF
}
build_lcms2() {
  web_configure "$deps/src/lcms2" --without-jpeg --without-tiff --without-zlib
}
# libexif's source comes without its configure script.
build_libexif() {
  (cd "$deps/src/libexif" && autoreconf -fi)
  web_configure "$deps/src/libexif" --disable-nls --disable-docs
}
# zlib's own configure script knows emscripten's compiler; then minizip's
# writing half, from the same source.
build_zlib() {
  local src=$deps/src/zlib
  if ! (cd "$src" && CFLAGS="$web_cflags" emconfigure ./configure --static --prefix="$prefix" &&
    emmake make -j "$jobs" libz.a && emmake make install); then
    touch "$deps/logs/zlib.failed"
    return 1
  fi
  local minizip=$src/contrib/minizip objects=()
  for f in zip ioapi; do
    # No encryption, and the plain stdio calls (the page hands minizip its
    # own in-memory ones anyway).
    emcc $web_cflags -DNOCRYPT -DNOUNCRYPT -DIOAPI_NO_64 -I"$prefix/include" -c "$minizip/$f.c" \
      -o "$deps/build/minizip-$f.o"
    objects+=("$deps/build/minizip-$f.o")
  done
  rm -f "$prefix/lib/libminizip.a"
  emar rcs "$prefix/lib/libminizip.a" "${objects[@]}"
  mkdir -p "$prefix/include/minizip"
  cp "$minizip/zip.h" "$minizip/ioapi.h" "$prefix/include/minizip/"
  printf 'prefix=%s\nName: minizip\nDescription: minizip, from zlib contrib\nVersion: %s\n%s\n%s\n%s\n' \
    "$prefix" "$(cat "$deps/src/zlib.version")" 'Requires: zlib' 'Libs: -L${prefix}/lib -lminizip' \
    'Cflags: -I${prefix}/include' >"$prefix/lib/pkgconfig/minizip.pc"
}

# stb is headers for any machine: a pkg-config file for it here, its folder
# holding nothing else (the machine's /usr/include must not come into the
# page's build).
header_only() {
  mkdir -p "$deps/headers/stb"
  for h in /usr/include/stb/*.h; do ln -sf "$h" "$deps/headers/stb/"; done
  printf 'Name: stb\nDescription: stb headers\nVersion: 0\nCflags: -I%s\n' "$deps/headers/stb" \
    >"$prefix/lib/pkgconfig/stb.pc"
}

start=$(date +%s)
fetch_sources
header_only
rm -f "$deps/logs/zlib.failed"
build_sources
