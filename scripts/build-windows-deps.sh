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
# configuration stays as it is. A library is built once; a rerun finds it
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

# The version to build: the Linux build's, or bookworm's newest when the
# -dev package is not installed.
version_of() {
  dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null || true
}

# The version of the source unpacked in $deps/src/NAME, if any.
unpacked_version() {
  if [ -f "$deps/src/$1/debian/changelog" ]; then
    dpkg-parsechangelog -l "$deps/src/$1/debian/changelog" -S Version 2>/dev/null || true
  fi
}

# The private list: deb-src for each suite from the machine's own mirrors.
write_source_list() {  # write_source_list FILE
  local suite uris
  bookworm_mirrors | while read -r suite uris; do
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\n' "$uris" "$suite"
    printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n'
  done >"$1"
}

fetch_sources() {
  local wanted=() entry
  declare -A recorded=()
  for entry in "${sources[@]}"; do
    local name=${entry%%:*} version built=""
    version=$(version_of "${entry#*:}")
    [ -f "$deps/src/$name.version" ] && built=$(cat "$deps/src/$name.version")
    # A stamp that does not say what is unpacked (as an older script wrote
    # it after a fallback) is not taken.
    if [ -n "$built" ] && [ "$built" != "$(unpacked_version "$name")" ]; then
      echo "$deps/src/$name.version says $built, the source there is not: fetching again" >&2
      built=""
    fi
    recorded[$name]=$built
    # Done: the wanted version, or any when the -dev package is not installed.
    [ -n "$built" ] && { [ -z "$version" ] || [ "$built" = "$version" ]; } && continue
    wanted+=("$name${version:+=$version}")
  done
  [ ${#wanted[@]} -eq 0 ] && return 0
  local apt=$deps/apt
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources" "$deps/dl"
  rm -f "$apt"/sources/*
  write_source_list "$apt/sources/debian-src.sources"
  local apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt/sources"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
    -o APT::Sandbox::User=root -o Debug::NoLocking=1)
  echo "fetching Debian's sources: ${wanted[*]}, from" \
    "$(sed -n 's/^URIs: //p' "$apt/sources/debian-src.sources" | tr ' ' '\n' | sort -u | tr '\n' ' ')"
  apt-get "${apt_opts[@]}" update -qq
  for entry in "${wanted[@]}"; do
    local name=${entry%%=*} want=""
    [ "$entry" = "$name" ] || want=${entry#*=}
    # A version the archive no longer holds (security updates replace one
    # another) gives way to the newest of the same release that it holds.
    local candidates=() v
    [ -z "$want" ] || candidates+=("$entry")
    for v in $(apt-cache "${apt_opts[@]}" showsrc "$name" | sed -n 's/^Version: //p' |
      sort -ruV); do candidates+=("$name=$v"); done
    local fetched=""
    for v in "${candidates[@]}"; do
      if (cd "$deps/dl" && apt-get "${apt_opts[@]}" source -qq --download-only "$v" >/dev/null 2>&1)
      then
        fetched=$v
        break
      fi
    done
    [ -n "$fetched" ] || { echo "no source of $name can be fetched" >&2; return 1; }
    # File names leave out the epoch.
    local version=${fetched#*=} dsc got
    dsc=$deps/dl/${name}_${version#*:}.dsc
    [ -f "$dsc" ] || dsc=$(ls -t "$deps"/dl/"${name}"_*.dsc | head -1)
    # The version built is the one the source says it is.
    got=$(sed -n 's/^Version: //p' "$dsc" | head -1)
    if [ -n "$want" ] && [ "$got" != "$want" ]; then
      if dpkg --compare-versions "$got" lt "$want"; then
        # An older decoder may lack the fixes the Linux build has (libpng's
        # u6 mends a use-after-free of u5): a program for users is never
        # built with one. The test run alone may go on, and says so.
        if [ "${VELK_ALLOW_OLDER_DECODERS:-}" != 1 ]; then
          {
            echo "!! $name $want, the version this machine's Linux build uses, cannot be fetched"
            echo "!! from the archive (the newest it gives is $got). velk3img.exe is not built with"
            echo "!! an older decoder than the Linux build's: make $want fetchable (a mirror that"
            echo "!! holds it, in the machine's apt sources) and run again."
          } >&2
          return 1
        fi
        {
          echo "!! $name $want cannot be fetched: building the OLDER $got for Windows, for the"
          echo "!! tests only (VELK_ALLOW_OLDER_DECODERS=1); the next run tries again."
        } >&2
      else
        echo "!! $name $want is not in the archive: building the newer $got for Windows." >&2
      fi
    fi
    if [ "$got" = "${recorded[$name]}" ] && [ -f "$prefix/stamps/$name" ]; then
      echo "$name $got: built already"
      continue
    fi
    rm -rf "${deps:?}/src/$name" "$deps/src/$name.version"
    # apt has checked the files against the signed index.
    dpkg-source -x "$dsc" "$deps/src/$name" >"$deps/logs/$name-source.log" 2>&1 ||
      { cat "$deps/logs/$name-source.log" >&2; return 1; }
    rm -rf "$prefix/stamps/$name"
    echo "$got" >"$deps/src/$name.version"
  done
}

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

start=$(date +%s)
fetch_sources
header_only
mkdir -p "$deps/build" "$prefix/stamps"
pids=() names=()
for entry in "${sources[@]}"; do
  name=${entry%%:*}
  [ -f "$prefix/stamps/$name" ] && continue
  (build_"${name//[-.]/_}" >"$deps/logs/$name.log" 2>&1 && touch "$prefix/stamps/$name") &
  pids+=($!) names+=("$name")
done
failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "building ${names[$i]} for Windows failed; the end of $deps/logs/${names[$i]}.log:" >&2
    tail -n 30 "$deps/logs/${names[$i]}.log" >&2
    failed=1
  fi
done
[ $failed -eq 0 ] || exit 1
[ ${#names[@]} -eq 0 ] || echo "built ${names[*]} for Windows in $(($(date +%s) - start)) s"
