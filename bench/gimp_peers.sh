#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# GIMP as a peer of velk3img's import, in batch mode (gimp -i -b with
# script-fu), for the pictures whose sources bench/peers.sh laid out in
# WORK/peers/NAME/palettes/source.png:
#   bench/gimp_peers.sh QUALITY_BENCH WORK NAME...
# gimp-image-convert-indexed with an optimum palette of 16 and each of its
# dithers (none, Floyd-Steinberg, Floyd-Steinberg of reduced bleeding,
# positioned), into WORK/peers/NAME/gimp-DITHER.png; then that palette
# snapped to the console's levels, given to GIMP as a custom palette and
# each dither again: gimp-remap-DITHER.png. Four GIMPs at a time, each with
# a profile of its own (GIMP2_DIRECTORY), where the custom palettes go.
set -euo pipefail
bench=$1 work=$(cd "$2" && pwd)
shift 2
dithers=(none:CONVERT-DITHER-NONE fs:CONVERT-DITHER-FS fs-lowbleed:CONVERT-DITHER-FS-LOWBLEED
  positioned:CONVERT-DITHER-FIXED)

procedures='
(define (velk-indexed source target dither palette-type palette)
  (let* ((image (car (gimp-file-load RUN-NONINTERACTIVE source source))))
    (gimp-image-convert-indexed image dither palette-type 16 FALSE FALSE palette)
    (file-png-save-defaults RUN-NONINTERACTIVE image
      (car (gimp-image-get-active-drawable image)) target target)
    (gimp-image-delete image)))'

# One GIMP over a group of pictures: PASS is own or remap.
run_group() { # PASS GROUP NAME...
  local pass=$1 group=$2 name d script
  shift 2
  local profile=$work/gimp-profile-$group
  mkdir -p "$profile"/{palettes,gradients,brushes,patterns}
  script=$work/gimp-$pass-$group.scm
  echo "$procedures" >"$script"
  for name in "$@"; do
    local folder=$work/peers/$name
    if [ "$pass" = remap ]; then
      "$bench" --palette "$folder/gimp-none.png" "$profile/palettes/velk-$name.gpl"
    fi
    for d in "${dithers[@]}"; do
      if [ "$pass" = own ]; then
        echo "(velk-indexed \"$folder/palettes/source.png\" \"$folder/gimp-${d%%:*}.png\" ${d#*:} CONVERT-PALETTE-GENERATE \"\")"
      else
        echo "(velk-indexed \"$folder/palettes/source.png\" \"$folder/gimp-remap-${d%%:*}.png\" ${d#*:} CONVERT-PALETTE-CUSTOM \"velk-$name\")"
      fi
    done >>"$script"
  done
  GIMP2_DIRECTORY=$profile gimp -i -f --no-shm -b "(load \"$script\")" -b '(gimp-quit 0)' \
    >"$work/gimp-$pass-$group.log" 2>&1 || {
    echo "GIMP failed: $work/gimp-$pass-$group.log" >&2
    return 1
  }
}

names=("$@")
for pass in own remap; do
  pids=()
  for group in 0 1 2 3; do
    part=()
    for i in "${!names[@]}"; do
      [ $((i % 4)) -eq "$group" ] && part+=("${names[$i]}")
    done
    [ ${#part[@]} -eq 0 ] && continue
    run_group "$pass" "$group" "${part[@]}" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
done
# GIMP carries on past a failed conversion: every output must be there.
for name in "${names[@]}"; do
  for d in "${dithers[@]}"; do
    for kind in gimp gimp-remap; do
      f=$work/peers/$name/$kind-${d%%:*}.png
      [ -s "$f" ] || {
        echo "GIMP made no $f" >&2
        exit 1
      }
    done
  done
done
