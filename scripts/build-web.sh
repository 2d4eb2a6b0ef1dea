#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the page build-web/velk3.html: one file with its WebAssembly inside
# (emscripten's single-file output), made from velk3img's engine, the
# firmware library (with the texts and the letter-case rule of file names)
# and the page's glue in web/; stb is Debian's headers.
# The page decodes pictures with the browser's own decoders, so velk3img's
# decoding files are not among them.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ensure-packages.sh
ensure_packages emscripten libstb-dev

out=build-web
mkdir -p "$out/obj"
rm -f "$out"/obj/*.o
# Emscripten runs its tools with node; with a node that is not Debian's own
# it finds its modules only through NODE_PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
if [ ! -w /usr/share/emscripten/cache ]; then
  export EM_CACHE=$PWD/$out/em-cache
fi

# The engine and the shared library's files it needs, file by file as in
# their CMake lists.
firmware=(board_detection byte_split chip_pair chip_pair_layout picture_format)
files=(name_case)
text=(code_page run_texts)
engine=(box_shrink colour_difference colour_reduction colour_space md_colour message palette_file
  palette_mixes
  picture_conversion preview screen_fit
  reduction/candidates reduction/chosen_palette reduction/dithering reduction/grid_colours
  reduction/histogram reduction/mend reduction/nearest reduction/palette_search reduction/screen
  reduction/seen_colours reduction/trial_judge)
glue=(chip_api chip_pair_check file_set page_api)

common=(-O2)
cxx=(em++ "${common[@]}" -std=c++20 -Wall -Wextra -Wpedantic -Werror -Isrc -Ivelk3img
  -I/usr/include/stb -Iweb)
objects=()
jobs_max=${VELK_WEB_JOBS:-6}
compile() {  # compile OBJECT COMPILER... SOURCE
  local object=$1
  shift
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do wait -n; done
  "$@" -c -o "$object" &
  objects+=("$object")
}
compile "$out/obj/stb_parts.o" emcc "${common[@]}" -I/usr/include/stb velk3img/stb/stb_parts.c
for f in "${firmware[@]}"; do compile "$out/obj/fw_$f.o" "${cxx[@]}" "src/firmware/$f.cc"; done
for f in "${files[@]}"; do compile "$out/obj/files_$f.o" "${cxx[@]}" "src/files/$f.cc"; done
for f in "${text[@]}"; do compile "$out/obj/text_$f.o" "${cxx[@]}" "src/text/$f.cc"; done
for f in "${engine[@]}"; do compile "$out/obj/img_${f//\//_}.o" "${cxx[@]}" "velk3img/$f.cc"; done
for f in "${glue[@]}"; do compile "$out/obj/web_$f.o" "${cxx[@]}" "web/$f.cc"; done
for job in $(jobs -p); do wait "$job"; done

exports=_malloc,_free,_velk_files_new,_velk_files_add,_velk_files_free,_velk_import
exports+=,_velk_chip_images,_velk_look_inside,_velk_result_status,_velk_result_text
exports+=,_velk_result_parts,_velk_result_part_name,_velk_result_part_data
exports+=,_velk_result_part_size,_velk_result_free,_velk_chip_sort
# The page's own script goes into the shell as it is: emscripten's minifier
# would take it apart.
grep -q '</script' web/page.js && { echo "web/page.js must not hold </script" >&2; exit 1; }
{
  sed '/{{{ PAGE }}}/,$d' web/shell.html
  printf '<script>\n'
  cat web/page.js
  printf '</script>\n'
  sed '1,/{{{ PAGE }}}/d' web/shell.html
} >"$out/shell.html"
em++ "${common[@]}" "${objects[@]}" -o "$out/velk3.html" \
  -sSINGLE_FILE=1 -sMINIFY_HTML=0 -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB \
  -sEXPORTED_FUNCTIONS="[$exports]" -sEXPORTED_RUNTIME_METHODS='[UTF8ToString]' \
  --shell-file "$out/shell.html"
echo "built $out/velk3.html ($(stat -c %s "$out/velk3.html") bytes)"
