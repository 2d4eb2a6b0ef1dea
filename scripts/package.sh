#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the packages: build-package/velk3ris_VERSION_ARCH.deb (with Debian's
# hardening flags, checked by lintian) and
# build-windows/velk3ris-VERSION-windows-x86_64.zip, both with the page
# velk3.html (in the .deb /usr/share/velk3ris/velk3.html). The .zip also
# holds ПРОЧТИ.txt and README.txt (how to start each program and the page),
# the READMEs with the pictures they link, ВЕРСИИ.txt (the libraries inside
# the programs), the changelog and the licence: packaging/windows/zip.cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ensure-packages.sh
ensure_packages g++ cmake make pkg-config dpkg-dev lintian file libstb-dev libcli11-dev \
  libjpeg62-turbo-dev libpng-dev libgif-dev libwebp-dev liblcms2-dev libexif-dev \
  binutils-m68k-linux-gnu

scripts/build-web.sh
page="$PWD/build-web/velk3.html"

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
cflags="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
cmake --preset package -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_C_FLAGS="$cflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" -DVELK_WEB_PAGE="$page" >/dev/null
cmake --build --preset package -j "$(build_jobs)" >/dev/null
(cd build-package && rm -f ./*.deb && cpack -G DEB >/dev/null)
deb=$(ls build-package/*.deb)
echo "built $deb"
lintian --fail-on error,warning "$deb"

scripts/build-windows.sh
cmake --preset windows -DVELK_WEB_PAGE="$page" >/dev/null
(cd build-windows && rm -f ./*.zip && cpack -G ZIP >/dev/null)
echo "built $(ls build-windows/*.zip)"
