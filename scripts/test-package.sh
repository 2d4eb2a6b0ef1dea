#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the packages, unpacks the Debian package into a scratch root and
# runs the installed programs there on the demo folder; checks what the
# Windows .zip holds.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ensure-packages.sh
# python3 reads the .zip.
ensure_packages python3
scripts/package.sh
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x build-package/velk3ris_*.deb "$root/install"
cp -r build-package/demo "$root/demo"
cd "$root/demo"
status=0
out=$({ echo y; cat ris1.palette; } | "$root/install/usr/bin/velk3ris") || status=$?
cd - >/dev/null
fail() { echo "package test: $*" >&2; exit 1; }
[ "$status" -eq 0 ] || fail "the installed velk3ris ended with status $status"
case "$out" in *"Работа программы завершена.") ;; *) fail "no final line: $out" ;; esac
[ "$(stat -c %s "$root/demo/velk3.bin")" -eq 261848 ] || fail "velk3.bin has the wrong length"
[ "$(stat -c %s "$root/demo/G010DS11.bin")" -eq 130924 ] || fail "G010DS11.bin has the wrong length"
version=$("$root/install/usr/bin/velk3img" --version)
[ "$version" = "velk3img $(sed -n 's/^project(velk3ris VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" ] ||
  fail "velk3img --version says '$version'"
"$root/install/usr/bin/velk3img" extract "$root/demo/velk3.bin" -o "$root/demo" --force >/dev/null
cmp -s "$root/demo/ris1.bin" build-package/demo/ris1.bin || fail "the picture did not come back"
for page in velk3ris velk3img; do
  man -l "$root/install/usr/share/man/man1/$page.1.gz" >/dev/null 2>&1 ||
    zcat "$root/install/usr/share/man/man1/$page.1.gz" | grep -q '^\.TH' || fail "no man page $page"
done
cmp -s "$root/install/usr/share/velk3ris/velk3.html" build-web/velk3.html ||
  fail "the package lacks the page velk3.html"
zip=$(ls build-windows/velk3ris-*-windows-x86_64.zip)
python3 - "$zip" <<'PY' || fail "the .zip lacks a file"
import sys, zipfile
names = {n.split('/', 1)[1] for n in zipfile.ZipFile(sys.argv[1]).namelist()}
missing = {'velk3ris.exe', 'velk3img.exe', 'README.ru.md', 'velk3.html', 'LIBRARIES.txt'} - names
if missing:
    sys.exit(1)
# The list of the libraries velk3img.exe carries names each of them.
archive = zipfile.ZipFile(sys.argv[1])
listing = next(n for n in archive.namelist() if n.endswith('/LIBRARIES.txt'))
text = archive.read(listing).decode()
sys.exit(0 if all(lib in text for lib in ('libpng1.6 ', 'libjpeg-turbo ', 'libwebp ', 'zlib ')) else 1)
PY
echo "package test: the installed velk3ris and velk3img work; the .deb and the .zip hold velk3.html; the .zip holds velk3ris.exe, velk3img.exe, README.ru.md and the list of velk3img.exe's libraries"
