#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every link of the READMEs and of docs/*.md to a local path names a file
# of the tree: the Windows zip carries the READMEs with the files they
# link, and a link to a folder or to a file that moved is a dead link
# there. Web addresses and links within a page (#...) are left alone.
# Usage: readme_links.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
cd "$source_dir"
failed=0
checked=0
for page in README.md README.ru.md docs/*.md; do
  [[ -f $page ]] || { echo "FAIL: $page is missing" >&2; exit 1; }
  base=$(dirname "$page")
  # [text](target) and ![alt](target), one per match.
  while IFS= read -r target; do
    target=${target%%#*}
    [[ -z $target || $target == *://* || $target == mailto:* ]] && continue
    checked=$((checked + 1))
    if [[ ! -f $base/$target ]]; then
      echo "FAIL: $page links $target, which is no file of the tree" >&2
      failed=1
    fi
  done < <(grep -o -E '\]\([^)[:space:]]+\)' "$page" | sed -E 's/^\]\((.*)\)$/\1/')
done
[[ $checked -gt 0 ]] || { echo "FAIL: no local link found: the check reads nothing" >&2; exit 1; }
[[ $failed == 0 ]] || exit 1
echo "$checked local links, each to a file"
