# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# What the README tests share: the fenced block after a marker line, read
# out of a README. Sourced by tests/readme_transcript.sh and
# tests/readme_commands.sh.

fail() {
  printf 'FAIL: %s\n' "$*" >&2
  exit 1
}

# The lines of the fenced block that follows the line MARKER in FILE: the
# line right after the marker must open a fence (``` with the info string
# FENCE, empty for none), and the block runs to the next ``` line. Fails
# the test when the marker is missing, stands twice, is not followed by the
# fence or the fence is not closed.
block_after() {
  local file=$1 marker=$2 fence=$3
  local count
  count=$(grep -c -x -F -- "$marker" "$file") || true
  [[ $count == 1 ]] || fail "$file: the line '$marker' stands $count times, not once"
  local state=seek line out=""
  while IFS= read -r line || [[ -n $line ]]; do
    case $state in
      seek) [[ $line == "$marker" ]] && state=open ;;
      open)
        [[ $line == "\`\`\`$fence" ]] || fail "$file: '$marker' is not followed by a \`\`\`$fence fence"
        state=body ;;
      body)
        if [[ $line == '```' ]]; then
          printf '%s' "$out"
          return 0
        fi
        out+="$line"$'\n' ;;
    esac
  done <"$file"
  fail "$file: the block after '$marker' is not closed"
}

# The READMEs to check: README.md always, README.ru.md when it carries the
# marker (its translation keeps the same marked blocks).
readmes_with() {
  local source_dir=$1 marker=$2
  printf '%s\n' "$source_dir/README.md"
  if grep -q -x -F -- "$marker" "$source_dir/README.ru.md"; then
    printf '%s\n' "$source_dir/README.ru.md"
  else
    printf 'note: README.ru.md has no line "%s"; only README.md is checked\n' "$marker" >&2
  fi
}
