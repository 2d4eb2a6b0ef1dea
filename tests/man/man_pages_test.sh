#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages, English (man/) and Russian (man/ru/): each renders
# without a single warning of groff, as lintian renders it (man --warnings
# at 80 and 120 columns) and with every warning groff has (-ww); and each
# Russian page names every command, option and test card that its English
# page names, so that a command or option added to one language only is
# caught.
#   man_pages_test.sh SOURCE_DIR
set -euo pipefail
export LC_ALL=C
source_dir=$1
fail() {
  echo "man pages: $*" >&2
  exit 1
}

# Every message groff or man prints on the page, empty when it renders clean.
warnings_of() {
  local page=$1 width
  preconv -e utf-8 "$page" | groff -man -Tutf8 -ww -z 2>&1 >/dev/null ||
    echo "groff failed with status $?"
  for width in 80 120; do
    LC_ALL=C.UTF-8 MANWIDTH=$width man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null ||
      echo "man failed with status $? at $width columns"
  done
}

# The page's words as they are typed: groff's escaped minus as -, font
# changes dropped.
plain_text_of() {
  sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$1"
}

# The commands (".B velk3img import" in the synopsis), the options (-n,
# --fit) and the test cards (bold words of the card entry) a page names, one
# a line, sorted.
names_in() {
  local text
  text=$(plain_text_of "$1")
  {
    sed -n 's/^\.B velk3img \([a-z][a-z0-9]*\)$/command \1/p' <<<"$text"
    grep -oE '(^|[^A-Za-z0-9-])--?[a-z][a-z0-9-]*' <<<"$text" |
      sed -E 's/^[^-]*//; s/-$//; s/^/option /'
    sed -n 's/^\.B \(crosshatch\|circles\|overscan\|greys\|bars\|bars75\|dots\)$/card \1/p' <<<"$text"
  } | sort -u
}

for page in velk3ris velk3img; do
  for file in "$source_dir/man/$page.1" "$source_dir/man/ru/$page.1"; do
    [ -s "$file" ] || fail "$file is missing or empty"
    grep -q "^\.TH ${page^^} 1 " "$file" || fail "$file has no .TH ${page^^} 1 line"
    messages=$(warnings_of "$file")
    [ -z "$messages" ] || fail "$file does not render clean:"$'\n'"$messages"
  done
done

# A page that has more than its header in Cyrillic is read as UTF-8.
for page in velk3ris velk3img; do
  rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$source_dir/man/ru/$page.1" 2>/dev/null)
  grep -q 'ОПИСАНИЕ' <<<"$rendered" || fail "man/ru/$page.1 does not render its Russian text"
done

english=$(names_in "$source_dir/man/velk3img.1")
# What the English page names, at the least: a reading that finds less has
# lost its way, and would pass any Russian page.
for expected in "command import" "command show" "command extract" "command keys" "command card" \
  "option -n" "option -o" "option --tv" "option --crop" "option --version" "card crosshatch"; do
  grep -qxF "$expected" <<<"$english" || fail "man/velk3img.1 read without \"$expected\""
done
missing=$(comm -23 <(echo "$english") <(names_in "$source_dir/man/ru/velk3img.1"))
[ -z "$missing" ] || fail "man/ru/velk3img.1 does not name what man/velk3img.1 names:"$'\n'"$missing"
# velk3ris takes no option; neither page may give it one.
for file in "$source_dir/man/velk3ris.1" "$source_dir/man/ru/velk3ris.1"; do
  synopsis=$(sed -n '/^\.SH SYNOPSIS$\|^\.SH СИНТАКСИС$/,/^\.SH/p' "$file")
  [ "$(grep -c '^\.B velk3ris$' <<<"$synopsis")" -eq 1 ] ||
    fail "$file: the synopsis is not velk3ris alone"
  ! grep -q -- '\\-' <<<"$synopsis" || fail "$file gives velk3ris an option"
done
echo "man pages: all four render clean; man/ru/velk3img.1 names the $(wc -l <<<"$english") commands, options and cards of man/velk3img.1"
