#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Paintings for the quality bench, from GCompris's "paintings" activity
# (gcompris-qt-data): public-domain paintings (Renoir, Hokusai, Hiroshige,
# Bruegel, Dürer, Leonardo, Van Gogh...) cut into puzzle pieces, each
# board saying where its pieces go. The pieces are taken out of the
# activity's Qt resource bundle (bench/rcc_extract.py) and put back
# together, one PNG a board, named for its first piece.
#   bench/paintings.sh FOLDER
set -euo pipefail
out=$1
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out/pieces"
python3 "$here/rcc_extract.py" /usr/share/gcompris-qt/rcc/paintings.rcc "$out/pieces"
resource=$out/pieces/gcompris/src/activities/paintings/resource
for board in "$resource"/board/board*_0.qml; do
  # The board is 702 x 515; a piece's x and y are its middle, as fractions.
  args=()
  first=
  while read -r file x y; do
    [ -n "$first" ] || first=$(basename "$file" .webp)
    read -r w h < <(identify -format '%w %h\n' "$resource/$file")
    left=$(awk -v x="$x" -v w="$w" 'BEGIN { printf "%d", x * 702 - w / 2 }')
    top=$(awk -v y="$y" -v h="$h" 'BEGIN { printf "%d", y * 515 - h / 2 }')
    args+=("$resource/$file" -geometry "+$left+$top" -composite)
  done < <(awk -F'"' '/pixmapfile/ && !/bg.svg/ { f = $4 } /"x"/ { x = $4 } /"y"/ { print f, x, $4 }' "$board")
  name=$(echo "$first" | sed -E 's/[-_]?[a-e]?[0-9]+$//')
  # The pieces' edges leave a line of background here and there: the
  # border is cut off.
  convert -size 702x515 xc:none "${args[@]}" -trim +repage -shave 3x3 +repage \
    -background '#808080' -flatten "$out/painting-$name.png"
done
