#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures velk3img's import against ImageMagick, pngquant, ffmpeg, gifsicle
# and GIMP, each in all its settings and in two workflows (bench/peers.sh,
# bench/gimp_peers.sh; bench/quality_bench.cc says how they are judged), on
# photographs and drawings from Debian's wallpaper packages, paintings from
# GCompris (bench/paintings.sh) and pictures bench/quality_pictures.sh
# makes: gradients, a skin-tone radial gradient, a grey photo, line art, a
# screenshot, pixel art, dark saturated scenes, a landscape in haze. Then
# the whole program's time on each of them fitted to 320x240, the import's
# speed on a 320x240 picture and on a 12-megapixel photo, and the peak
# memory of an import of a 48-megapixel photo. Writes the pictures compared
# into build-bench/quality/, the table into build-bench/quality/table.md.
#   VELK3IMG=path/to/another/velk3img bench/quality.sh   judges that one's import
#   VELK3IMG_BEFORE=path/to/an/earlier/velk3img bench/quality.sh   adds its figures
#   QUICK=1 bench/quality.sh   a subset of 24 pictures, no timings (about 5 minutes)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ensure-packages.sh
ensure_packages g++ cmake make libbenchmark-dev libstb-dev libcli11-dev imagemagick pngquant \
  ffmpeg gifsicle gimp python3 gcompris-qt-data lbreakout2-data pingus-data \
  fonts-dejavu-core mate-backgrounds gnome-backgrounds sway-backgrounds lomiri-wallpapers \
  lomiri-wallpapers-16.04 ukui-wallpapers plasma-workspace-wallpapers time
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(build_jobs)" --target quality_bench velk3img >/dev/null
work=build-bench/quality
made=$work/made
bg=/usr/share/backgrounds
qb=build-bench/bench/quality_bench
started=$(date +%s)

bench/quality_pictures.sh "$made"
bench/paintings.sh "$work/paintings"

# The gradients' flat runs are measured along their direction.
gradient() { case $(basename "$1" .png) in
  grey-ramp | dark-grey-ramp | light-three-gradient) echo "x:$1" ;;
  dusk-gradient) echo "y:$1" ;;
  *) echo "$1" ;;
esac; }
pictures=(
  "$bg"/mate/nature/*.jpg
  "$bg"/mate/abstract/{Elephants.jpg,Flow.png,Gulp.png,Silk.png,Spring.png,Waves.png}
  "$bg"/mate/desktop/{GreenTraditional.jpg,MATE-Stripes-Dark.png,Ubuntu-Mate-Dark-no-logo.png,Ubuntu-Mate-Warm-no-logo.png}
  "$bg"/sway/Sway_Wallpaper_Blue_1920x1080.png
  "$bg"/*.jpg "$bg"/*.png
  "$work"/paintings/*.png
)
for p in "$made"/*.png; do pictures+=("$(gradient "$p")"); done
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
if [ -n "${QUICK:-}" ]; then
  pictures=("$bg"/mate/nature/{Storm,Garden,LadyBird}.jpg "$bg"/mate/abstract/Silk.png
    "$work"/paintings/painting-{GreatWave,MonaLisa,PieterBruegel,renoir-moulin_de_la_galette,kandinky}.png
    "$work/converted/pixels-l.png" "$work/plasma/plasma-DarkestHour.jpg")
  for p in "$made"/*.png; do pictures+=("$(gradient "$p")"); done
fi
names=()
for p in "${pictures[@]}"; do
  p=${p#[xy]:}
  names+=("$(basename "${p%.*}")")
done
if [ "$(printf '%s\n' "${names[@]}" | sort | uniq -d)" ]; then
  echo "two pictures of the same name: $(printf '%s\n' "${names[@]}" | sort | uniq -d)" >&2
  exit 1
fi
rm -f "$work"/*-fitted.png
"$qb" --fit "$work" "${pictures[@]}"
# A picture velk3img will not read (it said why) is left out of the set.
kept=() kept_names=()
for i in "${!pictures[@]}"; do
  if [ -f "$work/${names[$i]}-fitted.png" ]; then
    kept+=("${pictures[$i]}") kept_names+=("${names[$i]}")
  else
    echo "left out: ${names[$i]}"
  fi
done
pictures=("${kept[@]}") names=("${kept_names[@]}")
# Four pictures at a time through the peers (ffmpeg takes a few threads).
printf '%s\n' "${names[@]}" | xargs -d '\n' -P 4 -I NAME \
  bench/peers.sh "$qb" "$work/NAME-fitted.png" "$work/peers/NAME"
bench/gimp_peers.sh "$qb" "$work" "${names[@]}"
peers_done=$(date +%s)
"$qb" "$work" "${pictures[@]}" | tee "$work/table.md"
echo
echo "${#pictures[@]} pictures: the peers took $((peers_done - started)) s, the judging $(($(date +%s) - peers_done)) s"
if [ -n "${QUICK:-}" ]; then
  # Kept apart from a whole run's.
  mv "$work/table.md" "$work/table-quick.md"
  mv "$work/families.md" "$work/families-quick.md"
  exit 0
fi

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
done | sort -n | awk '{sum += $1; n++; last = $2; most = $1; if ($1 > 50) over++} END {
  printf "import of each of the %d pictures fitted to 320x240, the whole program on one core (best of 5): mean %.0f ms, slowest %d ms (%s), %d over 50 ms\n", n, sum / n, most, last, over}'

echo
convert "$bg/mate/abstract/Elephants_5640x3172.jpg" -resize '4000x3000!' -quality 92 "$work/Elephants-12MP.jpg"
convert "$bg/mate/abstract/Elephants_5640x3172.jpg" -resize '8000x6000!' -quality 92 "$work/Elephants-48MP.jpg"
taskset -c 0 build-bench/bench/quality_bench --speed "$work/Garden-fitted.png" "$work/Elephants-12MP.jpg"
mkdir -p "$work/memory"
/usr/bin/time -f 'import of a 48-megapixel photo: %e s, peak memory %M KiB' \
  build-bench/velk3img import "$work/Elephants-48MP.jpg" -o "$work/memory" >/dev/null
