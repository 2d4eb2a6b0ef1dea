#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures velk3img's import against ImageMagick and pngquant (bench/quality_bench.cc
# says how) on photographs and drawings from Debian's wallpaper packages and on
# pictures this script makes: gradients, a skin-tone radial gradient, a grey
# photo and line art with text. Then the whole program's time on each of
# them fitted to 320x240, the import's speed on a 320x240 picture and on a
# 12-megapixel photo, and the peak memory of an import of a 48-megapixel
# photo. Writes the pictures compared into build-bench/quality/.
#   VELK3IMG_BEFORE=path/to/an/earlier/velk3img bench/quality.sh   adds its figures
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ensure-packages.sh
ensure_packages g++ cmake make libbenchmark-dev libstb-dev libcli11-dev imagemagick pngquant \
  fonts-dejavu-core mate-backgrounds gnome-backgrounds sway-backgrounds lomiri-wallpapers \
  lomiri-wallpapers-16.04 ukui-wallpapers plasma-workspace-wallpapers time
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(build_jobs)" --target quality_bench velk3img >/dev/null
work=build-bench/quality
made=$work/made
mkdir -p "$made"
bg=/usr/share/backgrounds

# Pictures made here, 320x240 (taken as they are).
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

pictures=(
  "$bg"/mate/nature/*.jpg
  "$bg"/mate/abstract/{Elephants.jpg,Flow.png,Gulp.png,Silk.png,Spring.png,Waves.png}
  "$bg"/mate/desktop/{GreenTraditional.jpg,MATE-Stripes-Dark.png,Ubuntu-Mate-Dark-no-logo.png,Ubuntu-Mate-Warm-no-logo.png}
  "$bg"/sway/Sway_Wallpaper_Blue_1920x1080.png
  "$bg"/*.jpg "$bg"/*.png
  "$made"/*.png
)
# GNOME's are WebP; converted beside, not among the made ones, so that a
# second run does not take them twice.
mkdir -p "$work/converted"
for p in "$bg"/gnome/{adwaita-d,pixels-l,truchet-d}.webp; do
  convert "$p" "$work/converted/$(basename "$p" .webp).png"
  pictures+=("$work/converted/$(basename "$p" .webp).png")
done
# KDE Plasma's come a folder a picture, each in several sizes: the smallest
# landscape one, under the folder's name.
mkdir -p "$work/plasma"
declare -A taken=()
while read -r _ path; do
  name=$(basename "$(dirname "$(dirname "$(dirname "$path")")")")
  [ -n "${taken[$name]:-}" ] && continue
  taken[$name]=1
  ln -sf "$path" "$work/plasma/plasma-$name.${path##*.}"
  pictures+=("$work/plasma/plasma-$name.${path##*.}")
done < <(dpkg -L plasma-workspace-wallpapers |
  sed -nE 's#^(.*/contents/images/([0-9]+)x([0-9]+)\.(jpg|png))$#\2 \3 \1#p' |
  awk '$1 > $2 {print $1 * $2, $3}' | sort -n)
build-bench/bench/quality_bench "$work" "${pictures[@]}"

# The whole program on one core for each picture of the set fitted to
# 320x240, as the table compares them: the best of 5 of user and system time.
echo
for f in "$work"/*-fitted.png; do
  best=
  for _ in 1 2 3 4 5; do
    rm -rf "$work/timed"
    mkdir -p "$work/timed"
    t=$( { TIMEFORMAT='%3U %3S'; time taskset -c 0 build-bench/velk3img import "$f" -o "$work/timed" >/dev/null; } 2>&1 |
      awk '{printf "%d", ($1 + $2) * 1000}')
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best $(basename "$f" -fitted.png)"
done | sort -n | awk '{sum += $1; n++; last = $2; most = $1} END {
  printf "import of each of the %d pictures fitted to 320x240, the whole program on one core (best of 5): mean %.0f ms, slowest %d ms (%s)\n", n, sum / n, most, last}'

echo
convert "$bg/mate/abstract/Elephants_5640x3172.jpg" -resize '4000x3000!' -quality 92 "$work/Elephants-12MP.jpg"
convert "$bg/mate/abstract/Elephants_5640x3172.jpg" -resize '8000x6000!' -quality 92 "$work/Elephants-48MP.jpg"
taskset -c 0 build-bench/bench/quality_bench --speed "$work/Garden-fitted.png" "$work/Elephants-12MP.jpg"
mkdir -p "$work/memory"
/usr/bin/time -f 'import of a 48-megapixel photo: %e s, peak memory %M KiB' \
  build-bench/velk3img import "$work/Elephants-48MP.jpg" -o "$work/memory" >/dev/null
