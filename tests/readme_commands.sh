#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's commands run as written. Its quick start (the ```sh block
# after "<!-- commands: quick start -->") names exactly the two scripts of
# the project's folder, ./demo.sh and ./test.sh. Its way from photos to chip
# images (the ```sh block after "<!-- commands: photos -->") runs in bash,
# line by line, in a scratch folder holding the demo chip pair and a photo
# under each name the block imports, with the built velk3img and velk3ris
# on PATH: every line must end with status 0, and the new chip images must
# hold the picture and palette the import made. A line that runs anything
# but velk3img and velk3ris fails the test, since the test cannot run it.
# README.ru.md is checked as README.md when it has the same markers.
#
# Usage: readme_commands.sh SOURCE_FOLDER VELK3IMG VELK3RIS DEMO_FOLDER
set -euo pipefail
source_dir=$(realpath "$1") velk3img=$(realpath "$2") velk3ris=$(realpath "$3")
demo=$(realpath "$4")
. "$source_dir/tests/readme_lib.sh"

# A photo to import: velk3img knows a picture by its bytes, not its name,
# so one PNG stands for a photo of any name the README gives.
photo=$source_dir/tests/golden/garden.png
[[ -f $photo ]] || fail "no sample photo at $photo"
[[ -f $demo/G010DS1.bin && -f $demo/G010DS2.bin ]] || fail "no demo chip pair in $demo"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The command lines of a block: comments and blank lines dropped.
command_lines() {
  local line
  while IFS= read -r line || [[ -n $line ]]; do
    line=${line%%[[:space:]]#*}
    [[ $line == \#* ]] && continue
    line=${line#"${line%%[![:space:]]*}"}
    line=${line%"${line##*[![:space:]]}"}
    [[ -n $line ]] && printf '%s\n' "$line"
  done
}

check_quick_start() {
  local readme=$1 commands
  commands=$(block_after "$readme" "<!-- commands: quick start -->" sh | command_lines) || exit 1
  [[ $commands == $'./demo.sh\n./test.sh' ]] ||
    fail "$readme: the quick start gives '$commands', not ./demo.sh and ./test.sh"
  local script
  for script in demo.sh test.sh; do
    [[ -f $source_dir/$script && -x $source_dir/$script ]] ||
      fail "$readme: the quick start's ./$script is no executable script of the project"
  done
}

check_photos() {
  local readme=$1 lines
  lines=$(block_after "$readme" "<!-- commands: photos -->" sh | command_lines) || exit 1
  [[ -n $lines ]] || fail "$readme: the photo block holds no command"
  local folder=$scratch/run-$2
  mkdir -p "$folder/bin"
  ln -s "$velk3img" "$folder/bin/velk3img"
  ln -s "$velk3ris" "$folder/bin/velk3ris"
  cp "$demo/G010DS1.bin" "$demo/G010DS2.bin" "$folder/"

  local line command word first imported=0
  while IFS= read -r line; do
    # Each command of the line (between |, &&, || and ;) must start with
    # one of the two programs.
    while IFS= read -r command; do
      read -r first _ <<<"$command"
      case $first in
        velk3img | velk3ris) ;;
        *) fail "$readme: the photo block runs '$first' ($line), which this test cannot run" ;;
      esac
    done < <(sed -e 's/&&/\n/g' -e 's/||/\n/g' -e 's/[|;]/\n/g' <<<"$line")
    # The photos it imports are put in place under their names.
    if [[ $line == velk3img\ import\ * ]]; then
      for word in $line; do
        case ${word,,} in
          *.jpg | *.jpeg | *.png | *.gif | *.webp)
            cp "$photo" "$folder/$word"
            imported=$((imported + 1)) ;;
        esac
      done
    fi
  done <<<"$lines"
  [[ $imported -ge 1 ]] || fail "$readme: the photo block imports no photo"

  while IFS= read -r line; do
    local status=0
    (cd "$folder" && PATH="$folder/bin:$PATH" bash -o pipefail -c "$line") >"$folder/out.txt" 2>&1 ||
      status=$?
    [[ $status == 0 ]] || fail "$readme: '$line' ended with status $status: $(cat "$folder/out.txt")"
  done <<<"$lines"

  # The new chip images exist and hold the imported picture and palette.
  local name
  for name in G010DS11.bin G010DS22.bin velk3.bin ris1.bin ris1.palette; do
    [[ -f $folder/$name ]] || fail "$readme: the photo block left no $name"
  done
  mkdir "$folder/check"
  "$velk3img" extract "$folder/G010DS11.bin" -o "$folder/check" >/dev/null ||
    fail "$readme: velk3img cannot extract the new chip images"
  cmp "$folder/ris1.bin" "$folder/check/ris1.bin" ||
    fail "$readme: the new chip images do not hold the imported picture"
  cmp "$folder/ris1.palette" "$folder/check/ris1.palette" ||
    fail "$readme: the new chip images do not hold the imported palette"
}

n=0
while IFS= read -r readme; do
  check_quick_start "$readme"
done < <(readmes_with "$source_dir" "<!-- commands: quick start -->")
while IFS= read -r readme; do
  n=$((n + 1))
  check_photos "$readme" "$n"
done < <(readmes_with "$source_dir" "<!-- commands: photos -->")
[[ $n -ge 1 ]] || fail "no README was checked"
echo "the commands of $n README(s) ran as written"
