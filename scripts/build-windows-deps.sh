#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds velk3img's decoders for Windows, as static libraries, into
# build-windows/deps (run by scripts/build-windows.sh): libjpeg-turbo,
# libpng, giflib, libwebp (with demux), lcms2 and libexif, each from Debian's
# source package of the version the Linux build uses. zlib is Debian's own
# MinGW-w64 build (libz-mingw-w64-dev). The sources are fetched with a
# private apt list of deb-src entries for this machine's own Debian mirrors
# (those its apt sources name for bookworm, bookworm-updates and
# bookworm-security; deb.debian.org when it names none), the machine's apt
# configuration stays as it is (scripts/debian-sources.sh, which the page's
# scripts/build-web-deps.sh shares). A library is built once; a rerun finds it
# done and returns at once. $deps/src/NAME.version holds the version of the
# source built; when the archive lacks the wanted one, a newer one is built
# and said on stderr, an older one stops the build (see below), and the next
# run tries again.
#
# pkg-config finds everything in deps/lib/pkgconfig (PKG_CONFIG_LIBDIR),
# with stb and CLI11, header-only, as Debian's packages for this machine
# hold them.
# A source older than the Linux build's stops the build, unless
# VELK_ALLOW_OLDER_DECODERS=1 (./test.sh sets it, for the tests alone: it
# never ships what it builds).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ensure-packages.sh
. scripts/debian-sources.sh
ensure_packages g++-mingw-w64-x86-64 libz-mingw-w64-dev cmake make nasm dpkg-dev \
  debian-archive-keyring ca-certificates autoconf automake libtool autopoint pkg-config \
  libstb-dev libcli11-dev

deps=$PWD/build-windows/deps
prefix=$deps/prefix
host=x86_64-w64-mingw32
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
mkdir -p "$deps/src" "$deps/logs" "$prefix/lib/pkgconfig" "$prefix/include"

# name of the Debian source package, and the -dev package whose version the
# Linux build links
sources=(libjpeg-turbo:libjpeg62-turbo-dev libpng1.6:libpng-dev giflib:libgif-dev
  libwebp:libwebp-dev lcms2:liblcms2-dev libexif:libexif-dev)
built_for=velk3img.exe
platform=Windows

# The libraries build side by side, each with its share of the machine.
jobs=$(( $(build_jobs) / 6 > 1 ? $(build_jobs) / 6 : 1 ))
cross_cmake() {  # cross_cmake SOURCE BUILD OPTIONS...
  local src=$1 build=$2
  shift 2
  cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DBUILD_SHARED_LIBS=OFF \
    "$@"
  cmake --build "$build" -j "$jobs"
  cmake --install "$build"
}
cross_configure() {  # cross_configure SOURCE OPTIONS...
  local src=$1
  shift
  (cd "$src" && ./configure --host=$host --prefix="$prefix" --disable-shared --enable-static \
    "$@" && make -j "$jobs" && make install)
}

build_libjpeg_turbo() {
  cross_cmake "$deps/src/libjpeg-turbo" "$deps/build/libjpeg-turbo" -DENABLE_SHARED=OFF \
    -DWITH_TURBOJPEG=OFF -DCMAKE_ASM_NASM_COMPILER=nasm
}
build_libpng1_6() {
  cross_configure "$deps/src/libpng1.6"
}
# giflib has a plain Makefile for the build machine only: its library
# sources, compiled here.
build_giflib() {
  local src=$deps/src/giflib
  local objects=()
  for f in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
    $host-gcc -O2 -c "$src/$f.c" -o "$deps/build/giflib-$f.o"
    objects+=("$deps/build/giflib-$f.o")
  done
  rm -f "$prefix/lib/libgif.a"
  $host-ar rcs "$prefix/lib/libgif.a" "${objects[@]}"
  cp "$src/gif_lib.h" "$prefix/include/"
  local version
  version=$(sed -n 's/^VERSION=//p' "$src/Makefile" | head -1)
  printf 'prefix=%s\nName: libgif\nDescription: giflib\nVersion: %s\n%s\n%s\n' "$prefix" \
    "${version:-5}" 'Libs: -L${prefix}/lib -lgif' 'Cflags: -I${prefix}/include' \
    >"$prefix/lib/pkgconfig/libgif.pc"
}
build_libwebp() {
  local off=()
  for tool in ANIM_UTILS CWEBP DWEBP GIF2WEBP IMG2WEBP VWEBP WEBPINFO WEBPMUX EXTRAS; do
    off+=("-DWEBP_BUILD_$tool=OFF")
  done
  cross_cmake "$deps/src/libwebp" "$deps/build/libwebp" "${off[@]}" -DWEBP_BUILD_LIBWEBPMUX=OFF
}
build_lcms2() {
  cross_configure "$deps/src/lcms2" --without-jpeg --without-tiff --without-zlib
}
# libexif's source comes without its configure script.
build_libexif() {
  (cd "$deps/src/libexif" && autoreconf -fi)
  cross_configure "$deps/src/libexif" --disable-nls --disable-docs
}

# stb and CLI11 are headers for any machine: pkg-config files for them here,
# each folder holding nothing else (the machine's /usr/include must not come
# into a Windows build).
header_only() {
  mkdir -p "$deps/headers/stb" "$deps/headers/cli11"
  ln -sfn /usr/include/CLI "$deps/headers/cli11/CLI"
  for h in /usr/include/stb/*.h; do ln -sf "$h" "$deps/headers/stb/"; done
  printf 'Name: stb\nDescription: stb headers\nVersion: 0\nCflags: -I%s\n' "$deps/headers/stb" \
    >"$prefix/lib/pkgconfig/stb.pc"
  printf 'Name: CLI11\nDescription: CLI11 headers\nVersion: %s\nCflags: -I%s\n' \
    "$(version_of libcli11-dev)" "$deps/headers/cli11" >"$prefix/lib/pkgconfig/CLI11.pc"
}

# What goes into the programs, for the .zip (the top CMakeLists.txt makes
# ВЕРСИИ.txt of it): a line "SOURCE VERSION WHAT" for every library linked
# statically, named by its Debian source package and version: the decoders
# as built here (their stamps), the header-only stb and CLI11, MinGW-w64's
# zlib, and the C++ and C runtimes the compilers put into both programs.
record_versions() {
  local entry name
  for entry in "${sources[@]}"; do
    name=${entry%%:*}
    printf '%-16s %-32s %s\n' "$name" "$(cat "$deps/src/$name.version")" "velk3img.exe"
  done
  installed_source libstb-dev "velk3img.exe: stb_image"
  installed_source libcli11-dev "velk3img.exe: CLI11"
  file_source "$($host-gcc -print-file-name=libz.a)" "velk3img.exe: zlib"
  file_source "$($host-g++ -print-file-name=libstdc++.a)" "both: libstdc++, libgcc"
  file_source "$($host-gcc -print-file-name=libmingw32.a)" "both: the MinGW-w64 runtime"
}
installed_source() {  # installed_source PACKAGE WHAT
  local source source_version package version what=$2
  read -r source source_version package version < <(dpkg-query -W \
    -f='${source:Package} ${source:Version} ${Package} ${Version}\n' "$1")
  [ "$package $version" = "$source $source_version" ] || what="$what ($package $version)"
  printf '%-16s %-32s %s\n' "$source" "$source_version" "$what"
}
file_source() {  # file_source FILE WHAT: the package that holds FILE
  local package
  package=$(dpkg -S "$(readlink -f "$1")" | head -1 | cut -d: -f1)
  installed_source "$package" "$2"
}

start=$(date +%s)
fetch_sources
header_only
build_sources
record_versions >"$deps/versions.new"
mv "$deps/versions.new" "$deps/versions"
