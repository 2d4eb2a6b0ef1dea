#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The pictures bench/quality.sh makes for itself, into FOLDER, 320x240:
# gradients, a skin-tone radial gradient, a grey photo, line art with text,
# a program's dialogue as a screenshot, pixel art of two Debian games
# (lbreakout2-data, pingus-data), dark saturated scenes, a landscape in haze.
#   bench/quality_pictures.sh FOLDER
set -euo pipefail
made=$1
bg=/usr/share/backgrounds
mkdir -p "$made"

convert -size 240x320 gradient:'#000000-#ffffff' -rotate 90 "$made/grey-ramp.png"
convert -size 320x240 gradient:'#0b1a4a-#f7b267' "$made/dusk-gradient.png"
convert -size 240x320 gradient:'#101010-#303830' -rotate 90 "$made/dark-grey-ramp.png"
convert -size 320x240 radial-gradient:'#f3d2b8-#7a4a32' "$made/skin-radial.png"
convert "$bg/mate/nature/Storm.jpg" -resize '320x240^' -gravity center -extent 320x240 \
  -colorspace Gray -colorspace sRGB "$made/grey-photo.png"
convert -size 320x240 xc:'#fdfdf8' -stroke '#1a1a1a' -strokewidth 3 -fill none \
  -draw 'circle 80,120 80,60' -draw 'line 160,40 300,200' -draw 'rectangle 170,150 290,220' \
  -stroke none -fill '#c8102e' -draw 'rectangle 20,200 120,230' \
  -fill '#1a1a1a' -font DejaVu-Sans -pointsize 22 -annotate +150+80 'ВЕЛК-3 test' \
  -pointsize 14 -annotate +20+30 'Line art, anti-aliased text' "$made/line-art.png"
lb=/usr/share/games/lbreakout2/gfx
pg=/usr/share/games/pingus/data/images
font=DejaVu-Sans

# A screenshot: a grey window with a title bar, small saturated colour
# swatches, a selected blue button, a text field and anti-aliased text.
convert -size 320x240 xc:'#3a6ea5' \
  -fill '#d4d0c8' -draw 'rectangle 12,10 308,228' \
  -fill '#0a246a' -draw 'rectangle 15,13 305,31' \
  -fill white -font $font -pointsize 12 -annotate +22+27 'Настройки палитры' \
  -fill '#d4d0c8' -stroke '#404040' -draw 'rectangle 286,16 301,28' -stroke none \
  -fill black -pointsize 11 -annotate +24+52 'Colour swatches:' \
  -fill '#e81123' -draw 'rectangle 24,60 39,75' -fill '#ff8c00' -draw 'rectangle 44,60 59,75' \
  -fill '#fff100' -draw 'rectangle 64,60 79,75' -fill '#16c60c' -draw 'rectangle 84,60 99,75' \
  -fill '#00b7c3' -draw 'rectangle 104,60 119,75' -fill '#0078d7' -draw 'rectangle 124,60 139,75' \
  -fill '#886ce4' -draw 'rectangle 144,60 159,75' -fill '#e3008c' -draw 'rectangle 164,60 179,75' \
  -fill white -stroke '#7a7a7a' -draw 'rectangle 24,90 296,110' -stroke none \
  -fill black -annotate +30+104 'рис1.bin — 320×240, 16 цветов' \
  -fill '#f0f0f0' -stroke '#7a7a7a' -draw 'rectangle 24,120 160,200' -stroke none \
  -fill black -annotate +32+138 '[x] Dither' -annotate +32+156 '[ ] Keep greys' \
  -annotate +32+174 'Levels: measured' -annotate +32+192 'TV: PAL' \
  -fill '#0078d7' -draw 'roundrectangle 176,190 296,216 4,4' \
  -fill white -pointsize 12 -annotate +206+208 'Import' \
  -fill '#e1e1e1' -stroke '#adadad' -draw 'roundrectangle 176,156 296,182 4,4' -stroke none \
  -fill black -annotate +208+174 'Cancel' \
  "$made/screenshot-dialog.png"

# Pixel art at its own scale: a breakout board of lbreakout2's Classic
# bricks, paddle and ball on its tiled background.
convert -size 320x240 tile:"$lb/back0.png" \
  \( "$lb/bricks.png" -crop 320x20+0+0 +repage \) -geometry +0+30 -composite \
  \( "$lb/bricks.png" -crop 320x20+320+0 +repage \) -geometry +0+50 -composite \
  \( "$lb/bricks.png" -crop 320x20+160+0 +repage \) -geometry +0+70 -composite \
  \( "$lb/paddle.png" -crop 108x18+0+0 +repage \) -geometry +106+214 -composite \
  \( "$lb/ball.png" -crop 12x12+0+0 +repage \) -geometry +154+180 -composite \
  -background black -flatten "$made/pixel-breakout.png"
# Sprites scaled up by nearest neighbour: pingus walking and digging, on
# a flat sky, four times their size.
convert -size 80x60 xc:'#6cb8e8' \
  \( "$pg/pingus/player0/walker.png" -crop 32x32+0+0 +repage \) -geometry +2+21 -composite \
  \( "$pg/pingus/player0/walker.png" -crop 32x32+64+32 +repage \) -geometry +24+21 -composite \
  \( "$pg/pingus/player0/digger.png" -crop 32x32+0+0 +repage \) -geometry +46+22 -composite \
  -fill '#7a4a1e' -draw 'rectangle 0,54 79,59' -fill '#3c9a2c' -draw 'rectangle 0,52 79,53' \
  -background '#6cb8e8' -flatten -filter point -resize 400% "$made/pixel-sprites.png"

# Dark saturated scenes: a dark green corner, a large navy area about
# (18,24,46) and a sunlit tan wall, with a little texture.
convert -size 320x240 xc:'rgb(18,24,46)' \
  \( -size 110x240 gradient:'rgb(12,40,20)-rgb(4,22,10)' \) -geometry +0+0 -composite \
  \( -size 130x150 gradient:'rgb(214,176,120)-rgb(176,136,86)' -rotate 90 \) -geometry +190+20 -composite \
  -seed 1 -attenuate 0.25 +noise Gaussian -blur 0x0.6 "$made/dark-navy-corner.png"
convert -size 320x240 gradient:'rgb(20,30,60)-rgb(8,10,24)' \
  -fill 'rgb(18,24,46)' -draw 'rectangle 0,120 319,239' \
  -fill 'rgb(10,60,30)' -draw 'polygon 0,239 0,150 60,120 120,170 140,239' \
  -fill 'rgb(200,160,100)' -draw 'rectangle 200,60 300,200' \
  -fill 'rgb(150,110,60)' -draw 'rectangle 200,60 212,200' -blur 0x1.2 \
  "$made/dark-night-wall.png"

# A landscape in haze: hills fading into a pale sky, farther ones lighter
# and of less contrast.
convert -size 320x240 gradient:'#c9d6df-#eef0ea' \
  -fill '#aebdc4' -draw 'polygon 0,130 60,105 130,120 200,95 270,115 320,100 320,240 0,240' \
  -fill '#8ea39e' -draw 'polygon 0,160 80,135 150,150 230,128 320,150 320,240 0,240' \
  -fill '#6d8a72' -draw 'polygon 0,190 90,165 170,182 250,160 320,178 320,240 0,240' \
  -fill '#4f6b4a' -draw 'polygon 0,220 70,205 160,215 240,198 320,210 320,240 0,240' \
  -blur 0x2.5 "$made/haze-landscape.png"

# A light three-colour gradient along x: pale pink, pale yellow, pale blue.
convert \( -size 240x160 gradient:'#fbe3ea-#fbf6d8' -rotate -90 \) \
  \( -size 240x160 gradient:'#fbf6d8-#dcecfb' -rotate -90 \) +append \
  "$made/light-three-gradient.png"
