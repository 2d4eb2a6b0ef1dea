#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The peers of velk3img's import on one picture fitted to 320x240, as a
# skilled user runs them: every family in each of its settings, into
# OUT/FAMILY-SETTING.png (gifsicle's as .gif), for quality_bench to judge.
#   bench/peers.sh QUALITY_BENCH FITTED.png OUT
# Two workflows for each family: its own 16-colour palette and ditherer
# (quality_bench snaps the result to the console's levels afterwards), and
# "remap": its own palette snapped to the console's levels first
# (quality_bench --palette), then its own ditherer mapping the picture onto
# that palette. GIMP runs apart, once for all pictures (bench/gimp_peers.sh).
set -euo pipefail
bench=$1 fitted=$2 out=$3
# Afresh, so that no output of an earlier run's settings is judged.
rm -rf "$out"
mkdir -p "$out/palettes"
src=$out/palettes/source.png
convert "$fitted" -alpha off "png24:$src"
pal=$out/palettes

# ImageMagick: -colors 16 (its colour tree in RGB), with each of its
# dithers; after -posterize 8; and the picture remapped onto the snapped
# palette of -colors 16 with each dither.
for d in None FloydSteinberg Riemersma; do
  convert "$src" -dither "$d" -colors 16 "png24:$out/im-$d.png"
  convert "$src" -posterize 8 -dither "$d" -colors 16 "png24:$out/im-posterize-$d.png"
done
"$bench" --palette "$out/im-None.png" "$pal/im.png"
"$bench" --palette "$out/im-posterize-None.png" "$pal/im-posterize.png"
for d in None FloydSteinberg Riemersma; do
  convert "$src" -dither "$d" -remap "$pal/im.png" "png24:$out/im-remap-$d.png"
  convert "$src" -dither "$d" -remap "$pal/im-posterize.png" "png24:$out/im-remap-posterize-$d.png"
done

# pngquant: --speed 1 with and without its dither, and with --posterize 4;
# remapped onto its snapped palette with --map (pngquant 2.17 has it,
# though --help does not list it).
pngquant --force --speed 1 --output "$out/pq-fs.png" 16 "$src"
pngquant --force --speed 1 --nofs --output "$out/pq-nofs.png" 16 "$src"
pngquant --force --speed 1 --posterize 4 --output "$out/pq-posterize.png" 16 "$src"
"$bench" --palette "$out/pq-nofs.png" "$pal/pq.png"
pngquant --force --speed 1 --map "$pal/pq.png" --output "$out/pq-remap-fs.png" 16 "$src"
pngquant --force --speed 1 --nofs --map "$pal/pq.png" --output "$out/pq-remap-nofs.png" 16 "$src"

# ffmpeg: palettegen of 16 (no entry kept for transparency), stats_mode
# full or diff, then paletteuse with each dither; and paletteuse given the
# snapped palette. One ffmpeg run a palette, its outputs split.
dithers=(none floyd_steinberg sierra2 sierra2_4a "bayer:bayer_scale=1" "bayer:bayer_scale=2"
  "bayer:bayer_scale=3")
paletteuse() { # INPUT_PALETTE OUTPUT_PREFIX
  local graph="[0:v]split=${#dithers[@]}" maps=() i
  for i in "${!dithers[@]}"; do graph+="[s$i]"; done
  graph+=";[1:v]split=${#dithers[@]}"
  for i in "${!dithers[@]}"; do graph+="[p$i]"; done
  for i in "${!dithers[@]}"; do
    graph+=";[s$i][p$i]paletteuse=dither=${dithers[$i]}[o$i]"
    local name=${dithers[$i]/:bayer_scale=/}
    maps+=(-map "[o$i]" -frames:v 1 -update 1 "$2-$name.png")
  done
  ffmpeg -nostdin -v error -y -i "$src" -i "$1" -filter_complex "$graph" "${maps[@]}"
}
for stats in full diff; do
  ffmpeg -nostdin -v error -y -i "$src" \
    -vf "palettegen=max_colors=16:stats_mode=$stats:reserve_transparent=0" \
    -frames:v 1 -update 1 "$pal/ffmpeg-$stats-own.png"
  paletteuse "$pal/ffmpeg-$stats-own.png" "$out/ffmpeg-$stats"
  "$bench" --palette "$out/ffmpeg-$stats-none.png" "$pal/ffmpeg-$stats.png"
  paletteuse "$pal/ffmpeg-$stats.png" "$out/ffmpeg-remap-$stats"
done

# gifsicle reads GIFs alone: the picture goes in as a GIF of 256 colours
# (ffmpeg's palette, no dither), then --colors 16 with each colour method
# and dither off, Floyd-Steinberg or ordered; remapped with --use-colormap
# onto each method's snapped palette.
ffmpeg -nostdin -v error -y -i "$src" \
  -lavfi "split[a][b];[a]palettegen=max_colors=256:reserve_transparent=0[p];[b][p]paletteuse=dither=none" \
  -frames:v 1 -update 1 "$pal/source.gif"
gifsicle_dithers=(off floyd-steinberg ordered)
dither_option() { case $1 in off) echo --no-dither ;; *) echo "--dither=$1" ;; esac; }
for m in diversity blend-diversity median-cut; do
  for d in "${gifsicle_dithers[@]}"; do
    gifsicle --colors 16 --color-method "$m" "$(dither_option "$d")" "$pal/source.gif" \
      -o "$out/gifsicle-$m-$d.gif"
  done
  "$bench" --palette "$out/gifsicle-$m-off.gif" "$pal/gifsicle-$m.txt"
  for d in "${gifsicle_dithers[@]}"; do
    gifsicle --use-colormap "$pal/gifsicle-$m.txt" "$(dither_option "$d")" "$pal/source.gif" \
      -o "$out/gifsicle-remap-$m-$d.gif"
  done
done
