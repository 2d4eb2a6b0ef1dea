#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# clang-format, clang-tidy and cppcheck over the sources; any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ensure-packages.sh
ensure_packages clang-format clang-tidy cppcheck cmake make g++ pkg-config libstb-dev \
  libcli11-dev libjpeg62-turbo-dev libpng-dev libgif-dev libwebp-dev \
  liblcms2-dev libexif-dev zlib1g-dev libminizip-dev

mapfile -t formatted < <(git ls-files '*.cc' '*.h' '*.cpp' '*.c' 2>/dev/null ||
  find src tests tools bench fuzz -name '*.cc' -o -name '*.h' -o -name '*.cpp' -o -name '*.c')
echo "== clang-format (${#formatted[@]} files)"
clang-format --dry-run -Werror "${formatted[@]}"

# The Windows files are checked by the cross build (-Werror), not here.
mapfile -t program < <(ls src/*.cpp src/*/*.cc tools/*.cc firmware/*.cc velk3img/*.cc velk3img/*/*.cc 2>/dev/null |
  grep -v "_windows\.cc$")
echo "== clang-tidy (${#program[@]} files)"
cmake --preset tidy >/dev/null
# GCC's vectoriser settings (velk3img/CMakeLists.txt) mean nothing to clang.
sed -i 's/ -fvect-cost-model=[a-z-]*//g' build-tidy/compile_commands.json
printf '%s\n' "${program[@]}" |
  xargs -P "$(build_jobs)" -n 1 clang-tidy -p build-tidy --quiet 2>/dev/null

echo "== clang-tidy (the page's glue, as native code)"
clang-tidy --quiet web/*.cc -- -std=c++20 -Isrc -Ivelk3img -Iweb 2>/dev/null

echo "== cppcheck"
cppcheck --enable=warning,style,performance,portability --std=c++20 --inline-suppr \
  --error-exitcode=1 --quiet -I src -I velk3img -I web src tools firmware velk3img web
echo "static analysis: clean"
