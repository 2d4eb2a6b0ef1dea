#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every picture that velk3ris writes into velk3.bin, seen on the screen of
# two emulators nobody here wrote, blastem and mednafen, each under an Xvfb
# of its own, on PAL (320 x 240) and on NTSC (the top 224 lines, then the
# bottom ones, scrolled with Down), against what `velk3img show` draws of
# the picture files given to velk3ris: every picture element, in the
# console's 3-bit levels. Then the same with faults put into velk3.bin,
# each of which must be caught. docs/emulator-check.md tells how and why.
#
#   scripts/test-emulators.sh BUILD_DIR
#
# BUILD_DIR holds velk3ris, velk3img, the demo folder with the demo
# firmware (binutils-m68k-linux-gnu at build time) and
# tests/emulator/emulator_check. Prints one line a run and "N passed, N
# failed"; exit status 0 when every clean run matches on every picture
# element and every fault is caught, 1 otherwise, 77 when an emulator or
# an X tool is missing (packages blastem mednafen xvfb xdotool x11-apps),
# 2 for wrong use. VELK_KEEP_EMULATOR_WORK=1 keeps the scratch folder (the
# screenshots, the emulators' logs).
set -euo pipefail

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
tool=$build/tests/emulator/emulator_check
velk3img=$build/velk3img
velk3ris=$build/velk3ris
demo=$build/demo
for program in "$tool" "$velk3img" "$velk3ris"; do
  if [ ! -x "$program" ]; then
    echo "not built: $program" >&2
    exit 2
  fi
done
# VELK_BLASTEM and VELK_MEDNAFEN name other programs to run instead.
blastem=${VELK_BLASTEM:-/usr/games/blastem}
mednafen=${VELK_MEDNAFEN:-/usr/games/mednafen}
missing=()
for program in "$blastem" "$mednafen" Xvfb xdotool xwd; do
  command -v "$program" >/dev/null 2>&1 || missing+=("$program")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "could not start: missing ${missing[*]} (packages blastem mednafen xvfb xdotool x11-apps)"
  exit 77
fi

started=$(date +%s.%N)
work=$(mktemp -d "${TMPDIR:-/tmp}/velk-emulators.XXXXXX")
passed=0
failed=0
emulator_group=  # the process group of the emulator running, if any
xvfb_pid=
cleanup() {
  stop_emulator
  stop_xvfb
  if [ "${VELK_KEEP_EMULATOR_WORK:-}" = 1 ]; then
    echo "kept: $work"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

now() { date +%s.%N; }
seconds_since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }
before() { awk -v a="$(now)" -v b="$1" 'BEGIN { exit !(a < b) }'; }
later() { awk -v a="$(now)" -v s="$1" 'BEGIN { printf "%.3f", a + s }'; }

# --- The pictures and velk3ris ---------------------------------------------

# A board's folder: its demo chip pair, the test pictures imported as
# ris1 ... (seeds FIRST on), the pictures velk3img shows of those input
# files (expect-K.png), and velk3.bin written by velk3ris from its keys.
prepare_board() {
  local board=$1 pictures=$2 first_seed=$3 dir=$work/$1 k sources=()
  mkdir -p "$dir"
  case $board in
    AT29C010) cp "$demo/G010DS1.bin" "$demo/G010DS2.bin" "$dir/" || return 1 ;;
    AT29C512) cp "$demo/AT29C512/G512DS1.bin" "$demo/AT29C512/G512DS2.bin" "$dir/" || return 1 ;;
  esac
  for ((k = 1; k <= pictures; k++)); do
    "$tool" picture $((first_seed + k - 1)) "$work/$board-picture-$k.png" || return 1
    sources+=("$work/$board-picture-$k.png")
  done
  (cd "$dir" && "$velk3img" import "${sources[@]}" -n 1) >"$work/$board-import.log" 2>&1 || {
    echo "$board: velk3img import failed:" && cat "$work/$board-import.log"
    return 1
  }
  for ((k = 1; k <= pictures; k++)); do
    "$velk3img" show "$dir/ris$k.bin" -o "$work/$board-expect-$k.png" || return 1
  done
  write_rom "$dir" "$board"
}

# velk3ris in DIR with the keys velk3img gives for its pictures.
write_rom() {
  local dir=$1 name=$2
  (cd "$dir" && "$velk3img" keys | "$velk3ris") >"$work/$name-velk3ris.log" 2>&1 || {
    echo "$name: velk3ris failed:" && tail -5 "$work/$name-velk3ris.log"
    return 1
  }
  if ! head -c 272 "$dir/velk3.bin" | tail -c 16 | grep -q "SEGA MEGA DRIVE"; then
    echo "$name: velk3.bin holds no demo firmware (was binutils-m68k-linux-gnu there at build time?)"
    return 1
  fi
}

# --- The X servers and the emulators ----------------------------------------

# An Xvfb on a display no one uses (it picks it and says which): $display.
start_xvfb() {
  local said=$work/$1-display deadline
  : >"$said"
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$said" >"$work/$1-xvfb.log" 2>&1 &
  xvfb_pid=$!
  deadline=$(later 10)
  while [ ! -s "$said" ] && before "$deadline"; do sleep 0.1; done
  if [ ! -s "$said" ]; then
    echo "could not start: Xvfb for $1 said no display in 10 s:" && tail -3 "$work/$1-xvfb.log"
    return 1
  fi
  display=:$(head -n 1 "$said")
}

stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
}

# blastem's settings in a HOME of its own: from Debian's defaults, the SDL
# renderer instead of OpenGL (Xvfb has none: a box "Failed to set vsync"
# waits for a click otherwise), the picture stretched over the window given
# on the command line (320 x 240 or 224: one screen pixel a window pixel)
# and the borders cut exactly: on NTSC 11 lines above and 8 below the 224,
# on PAL 30 and 24 around the 240, 13 and 14 columns beside the 320.
blastem_settings() {
  local home=$work/home-blastem config
  config=$home/.config/blastem/blastem.cfg
  mkdir -p "$(dirname "$config")"
  awk '
    /^\tntsc \{/ { standard = "ntsc" }
    /^\tpal \{/ { standard = "pal" }
    /^\tgl on$/ { $0 = "\tgl off"; changed++ }
    /^\taspect / { $0 = "\taspect stretch"; changed++ }
    /^\t\t\ttop / { $0 = "\t\t\ttop " (standard == "pal" ? 30 : 11); changed++ }
    /^\t\t\tbottom / { $0 = "\t\t\tbottom " (standard == "pal" ? 24 : 8); changed++ }
    /^\t\t\tleft / { $0 = "\t\t\tleft 13"; changed++ }
    /^\t\t\tright / { $0 = "\t\t\tright 14"; changed++ }
    { print }
    END { exit changed != 10 }
  ' /etc/blastem/default.cfg >"$config" || {
    echo "could not start: /etc/blastem/default.cfg is not the one this check knows"
    return 1
  }
}

# The windows shown on the display (the root's children that are mapped),
# their size (WIDTHxHEIGHT) and their name.
shown_windows() {
  local w
  for w in $(DISPLAY=$display xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }'); do
    DISPLAY=$display xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$w"
  done
}
window_size() {
  DISPLAY=$display xwininfo -id "$1" 2>/dev/null |
    awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}
window_name() { DISPLAY=$display xdotool getwindowname "$1" 2>/dev/null || true; }

# The emulator EMULATOR showing ROM on STANDARD (PAL or NTSC) on $display:
# $window, the emulator's window of the screen's size; its process group
# of its own (blastem leaves copies of itself that outlive it otherwise).
# Fails with $why when no such window comes.
start_emulator() {
  local emulator=$1 standard=$2 rom=$3 height=240 log=$work/emulator.log deadline w size
  [ "$standard" = NTSC ] && height=224
  local home=$work/home-$emulator
  mkdir -p "$home"
  case $emulator in
    blastem)
      # -r: the region, and with it PAL (E) or NTSC (U). The dummy audio
      # driver: with none, a box "Unable to open SDL audio" waits and the
      # game never starts.
      env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        SDL_AUDIODRIVER=dummy DISPLAY="$display" \
        setsid "$blastem" -r "$([ "$standard" = PAL ] && echo E || echo U)" "$rom" 320 "$height" \
        >"$log" 2>&1 </dev/null &
      ;;
    mednafen)
      # No sound, the console of the region asked for, one screen pixel a
      # window pixel, no filter, shader, scanlines or blur, SDL's own
      # drawing rather than OpenGL.
      env HOME="$home" MEDNAFEN_HOME="$home" SDL_AUDIODRIVER=dummy DISPLAY="$display" \
        setsid "$mednafen" -sound 0 -video.driver sdl -video.fs 0 \
        -md.region "$([ "$standard" = PAL ] && echo overseas_pal || echo overseas_ntsc)" \
        -md.reported_region same -md.xscale 1 -md.yscale 1 -md.stretch 0 -md.correct_aspect 0 \
        -md.videoip 0 -md.special none -md.shader none -md.scanlines 0 -md.tblur 0 \
        -md.input.port1 gamepad "$rom" >"$log" 2>&1 </dev/null &
      ;;
  esac
  emulator_group=$!
  window=
  why=
  deadline=$(later 15)
  while before "$deadline"; do
    if ! kill -0 "$emulator_group" 2>/dev/null; then
      why="$emulator ended: $(tail -n 2 "$log" | tr '\n' ' ')"
      return 1
    fi
    for w in $(shown_windows); do
      size=$(window_size "$w")
      if [ "$size" = "320x$height" ]; then
        window=$w
        return 0
      fi
      why="a window \"$(window_name "$w")\" of $size, not 320x$height (a dialog box?)"
    done
    sleep 0.2
  done
  [ -n "$why" ] || why="no window in 15 s"
  return 1
}

# start_emulator, started once more when the emulator ran on and showed
# no window at all: under a loaded machine a blastem once showed nothing
# for the whole 15 s, which says nothing of the chip images (a picture
# the emulator cannot run ends it, or shows a box of its own).
start_emulator_once_more() {
  start_emulator "$@" && return 0
  [ "$why" = "no window in 15 s" ] || return 1
  echo "$1 $2: no window in 15 s, started once more"
  stop_emulator
  start_emulator "$@"
}

# The emulator's process group ended: asked first, then killed (a blastem
# showing a box of its own does not listen).
stop_emulator() {
  local deadline
  [ -n "$emulator_group" ] || return 0
  kill -- "-$emulator_group" 2>/dev/null || true
  deadline=$(later 2)
  while kill -0 -- "-$emulator_group" 2>/dev/null && before "$deadline"; do sleep 0.1; done
  kill -9 -- "-$emulator_group" 2>/dev/null || true
  wait "$emulator_group" 2>/dev/null || true
  emulator_group=
}

# The names of the windows on the display besides the emulator's screen:
# its boxes ("Fatal Error", ...).
other_windows() {
  local w names=
  for w in $(shown_windows); do
    [ "$((w))" = "$((window))" ] && continue
    names+="${names:+, }\"$(window_name "$w")\""
  done
  printf '%s' "$names"
}

# A key held for SECONDS (blastem misses one pressed and let go at once).
press() {
  DISPLAY=$display xdotool keydown --window "$window" "$1"
  sleep "$2"
  DISPLAY=$display xdotool keyup --window "$window" "$1"
}

# The window grabbed until it shows REFERENCE from line FIRST on, or
# SECONDS have passed: $same and $all picture elements, $shown ("shown" or
# "one-colour"); fails when it never matched, with $why set when the
# window could not be grabbed.
look() {
  local reference=$1 first=$2 levels=$3 deadline shot=$work/shot.xwd out
  deadline=$(later "$4")
  why=
  same=0 all=0 shown=
  while :; do
    if ! DISPLAY=$display xwd -silent -id "$window" -out "$shot" 2>/dev/null; then
      why="the window could not be grabbed"
      return 1
    fi
    if out=$("$tool" compare "$shot" "$reference" "$levels" "$first" 2>&1); then
      read -r same all shown <<<"$out"
      return 0
    elif [ $? -ne 1 ]; then
      why=$out
      return 1
    fi
    read -r same all shown <<<"$out"
    if ! before "$deadline"; then
      local boxes
      boxes=$(other_windows)
      [ -z "$boxes" ] || why="a box on the screen: $boxes"
      return 1
    fi
    sleep 0.2
  done
}

# Start pressed for picture K of BOARD (K > 1), and the top of the screen
# looked at for up to WAIT seconds, as look says. A key the emulator missed
# (picture K - 1 still shown, whole) is pressed once more: picture K must
# still come.
next_picture() {
  local board=$1 k=$2 wait=$3 top_same top_all result=0
  press Return 0.06
  look "$work/$board-expect-$k.png" 0 "$levels" "$wait" || result=1
  top_same=$same top_all=$all
  if [ "$result" = 1 ] && [ -z "$why" ] &&
    look "$work/$board-expect-$((k - 1)).png" 0 "$levels" 0; then
    echo "$board $emulator: Start missed, pressed again"
    press Return 0.06
    result=0
    look "$work/$board-expect-$k.png" 0 "$levels" "$wait" || result=1
    top_same=$same top_all=$all
  fi
  same=$top_same all=$top_all
  return "$result"
}

# The share of picture elements that match, rounded down: 100.00 only when
# all do.
percent() { awk -v s="$1" -v a="$2" 'BEGIN { printf "%6.2f", a ? int(s * 10000 / a) / 100 : 0 }'; }

# --- The emulator's levels ---------------------------------------------------

# The levels EMULATOR draws, read from the demo folder's test card (every
# level of every channel: its grey ramp, black and white) shown on PAL.
read_emulator_levels() {
  local emulator=$1 card=$work/card deadline shot=$work/shot.xwd
  levels=$work/$emulator-levels
  if ! start_emulator_once_more "$emulator" PAL "$card/velk3.bin"; then
    echo "$emulator levels: could not start: $why"
    return 1
  fi
  deadline=$(later 10)
  while :; do
    DISPLAY=$display xwd -silent -id "$window" -out "$shot" 2>/dev/null &&
      "$tool" levels "$shot" "$work/card-expect.png" >"$levels" 2>"$work/levels.err" && break
    if ! before "$deadline"; then
      echo "$emulator levels: not read in 10 s: $(cat "$work/levels.err")"
      stop_emulator
      return 1
    fi
    sleep 0.2
  done
  stop_emulator
  echo "$emulator levels: $(awk '{ $1 = $1 ":"; printf "%s%s", sep, $0; sep = "; " }' "$levels")"
}

# --- The runs ------------------------------------------------------------------

# Every picture of BOARD's velk3.bin in EMULATOR on STANDARD: one line, and
# one count, a picture.
clean_runs() {
  local board=$1 pictures=$2 emulator=$3 standard=$4 k t key_down=Down top_same bottom_same result
  [ "$emulator" = mednafen ] && key_down=s
  if ! start_emulator_once_more "$emulator" "$standard" "$work/$board/velk3.bin"; then
    printf '%-8s %-8s %-4s pictures 1-%d  could not start: %s\n' \
      "$board" "$emulator" "$standard" "$pictures" "$why"
    failed=$((failed + pictures))
    return 0
  fi
  for ((k = 1; k <= pictures; k++)); do
    t=$(now)
    result=
    if [ "$k" = 1 ]; then
      look "$work/$board-expect-1.png" 0 "$levels" 6 || result=$why
    else
      next_picture "$board" "$k" 4 || result=$why
    fi
    top_same=$same
    bottom_same=0
    if [ "$standard" = NTSC ]; then
      # Down held for more than the 16 lines' frames.
      press "$key_down" 0.6
      look "$work/$board-expect-$k.png" 16 "$levels" 4 || result=${result:-$why}
      bottom_same=$same
      all=$((all * 2))
    fi
    same=$((top_same + bottom_same))
    if [ -n "$result" ]; then
      printf '%-8s %-8s %-4s picture %d  could not start: %s  %s s\n' \
        "$board" "$emulator" "$standard" "$k" "$result" "$(seconds_since "$t")"
      failed=$((failed + 1))
    else
      printf '%-8s %-8s %-4s picture %d  %s %%  %s s%s\n' "$board" "$emulator" "$standard" "$k" \
        "$(percent "$same" "$all")" "$(seconds_since "$t")" \
        "$([ "$same" = "$all" ] || echo "  wrong picture")"
      if [ "$same" = "$all" ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
    fi
  done
  stop_emulator
}

# velk3.bin of the AT29C010 board with FAULT, in EMULATOR on PAL: caught
# when a picture differs (or the image does not even start).
fault_run() {
  local fault=$1 description=$2 emulator=$3 board=AT29C010 pictures=5 k t verdict=
  t=$(now)
  if ! start_emulator_once_more "$emulator" PAL "$work/fault-$fault.bin"; then
    verdict="caught: could not start: $why"
  else
    for ((k = 1; k <= pictures; k++)); do
      if [ "$k" = 1 ]; then
        look "$work/$board-expect-1.png" 0 "$levels" 6 && continue
      else
        next_picture "$board" "$k" 2.5 && continue
      fi
      if [ -n "$why" ]; then
        verdict="caught: could not start: $why"
      elif [ "$shown" = one-colour ]; then
        verdict="caught: picture $k $(percent "$same" "$all") %, the screen one colour (it does not boot)"
      else
        verdict="caught: picture $k $(percent "$same" "$all") %"
      fi
      break
    done
    stop_emulator
  fi
  if [ -n "$verdict" ]; then
    passed=$((passed + 1))
  else
    verdict="NOT CAUGHT: all $pictures pictures 100.00 %"
    failed=$((failed + 1))
  fi
  printf '%-8s %-8s PAL  fault "%s": %s  %s s\n' "$board" "$emulator" "$description" "$verdict" \
    "$(seconds_since "$t")"
}

# --- The check -----------------------------------------------------------------

# The test card of the demo folder (to read the emulators' levels from),
# both boards' pictures and velk3.bin, and the faulty images.
prepare() {
  local fault _needed description
  mkdir -p "$work/card"
  cp "$demo/G010DS1.bin" "$demo/G010DS2.bin" "$demo/ris1.bin" "$demo/ris1.palette" "$work/card/" &&
    "$velk3img" show "$work/card/ris1.bin" -o "$work/card-expect.png" &&
    write_rom "$work/card" card &&
    prepare_board AT29C010 5 1 &&
    prepare_board AT29C512 1 6 || return 1
  faults=()
  while read -r fault _needed description; do
    cp "$work/AT29C010/velk3.bin" "$work/fault-$fault.bin" &&
      "$tool" fault "$fault" "$work/fault-$fault.bin" || return 1
    faults+=("$fault $description")
  done < <("$tool" faults)
  [ ${#faults[@]} -gt 0 ]
}
if ! prepare; then
  echo "could not start: the pictures and velk3.bin were not made"
  exit 1
fi

blastem_settings || exit 1
for emulator in blastem mednafen; do
  if ! start_xvfb "$emulator"; then
    failed=$((failed + 1))
    continue
  fi
  if read_emulator_levels "$emulator"; then
    for standard in PAL NTSC; do
      clean_runs AT29C010 5 "$emulator" "$standard"
      clean_runs AT29C512 1 "$emulator" "$standard"
    done
    for entry in "${faults[@]}"; do
      fault_run "${entry%% *}" "${entry#* }" "$emulator"
    done
  else
    failed=$((failed + 1))
  fi
  stop_xvfb
done

echo "$passed passed, $failed failed ($(seconds_since "$started") s)"
[ "$failed" -eq 0 ]
