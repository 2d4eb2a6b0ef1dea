#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's transcript of the first run is the screen of a real one: the
# built velk3ris run in a scratch copy of the demo folder, given the keys
# the demo gives it (y, then ris1.palette as it stands, as `velk3img keys`
# writes them), and its output as a terminal shows it (tab stops every
# eight columns, no blanks at the line ends) must equal the fenced block
# after the line "<!-- transcript of ./demo.sh's run -->", in README.md and
# in README.ru.md when it has the line (the program's texts are Russian in
# both).
#
# Usage: readme_transcript.sh VELK3RIS DEMO_FOLDER SOURCE_FOLDER
set -euo pipefail
velk3ris=$(realpath "$1") demo=$(realpath "$2") source_dir=$(realpath "$3")
. "$source_dir/tests/readme_lib.sh"

# Columns are counted in characters, so the shell works in UTF-8, and so
# does velk3ris (a locale without Cyrillic gets UTF-8 anyway).
export LC_ALL=C.UTF-8
word='Группа'
[[ ${#word} == 6 ]] || fail "the shell cannot count characters in C.UTF-8 (got ${#word} for '$word')"

marker="<!-- transcript of ./demo.sh's run -->"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
[[ -f $demo/G010DS1.bin && -f $demo/ris1.palette ]] || fail "no demo folder at $demo"
cp -r "$demo/." "$scratch/"

status=0
(cd "$scratch" && { printf y; cat ris1.palette; } | "$velk3ris" >"$scratch/screen.raw") || status=$?
[[ $status == 0 ]] || fail "velk3ris ended with status $status on the demo folder"

# The screen: each tab moved to the next multiple of eight columns, blanks
# at the line ends (the one after the question) dropped.
screen_text() {
  local line out pad
  while IFS= read -r line || [[ -n $line ]]; do
    out=""
    while [[ $line == *$'\t'* ]]; do
      out+=${line%%$'\t'*}
      line=${line#*$'\t'}
      printf -v pad '%*s' $((8 - ${#out} % 8)) ''
      out+=$pad
    done
    out+=$line
    out=${out%"${out##*[! ]}"}
    printf '%s\n' "$out"
  done
}
screen_text <"$scratch/screen.raw" >"$scratch/screen.txt"
grep -q 'Группа 16 = ' "$scratch/screen.txt" || fail "the run shows no dialogue: $(cat "$scratch/screen.txt")"

checked=0
while IFS= read -r readme; do
  block_after "$readme" "$marker" "" >"$scratch/block.txt"
  if ! diff -u --label "$readme" --label "the screen of the run" "$scratch/block.txt" \
    "$scratch/screen.txt"; then
    fail "$readme: the transcript is not the screen of a real run"
  fi
  checked=$((checked + 1))
done < <(readmes_with "$source_dir" "$marker")
[[ $checked -ge 1 ]] || fail "no README was checked"
echo "the transcript in $checked README(s) is the screen of the run"
