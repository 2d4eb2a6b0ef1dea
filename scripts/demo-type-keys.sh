#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Types the keys of a folder's pictures for velk3ris, slowly, as a person
# would: the answer y, then every palette group, one character at a time,
# to standard output (pipe it into velk3ris, whose screen stays on the
# terminal):
#   scripts/demo-type-keys.sh VELK3IMG [FOLDER] | velk3ris
# The keys are those of `velk3img keys FOLDER` without its line ends: a
# typist gives four characters a group and never a line end (on a terminal
# Enter would end the next group at once), and velk3ris takes each group
# after its fourth character. VELK_DEMO_KEY_DELAY is the pause between two
# keys in seconds (0.15 by default; 0 types them all at once); before the
# first key the demo waits ten pauses, so that the question can be read.
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 VELK3IMG [FOLDER]" >&2
  exit 2
fi
velk3img=$1
folder=${2:-.}
delay=${VELK_DEMO_KEY_DELAY:-0.15}
if ! [[ $delay =~ ^[0-9]+(\.[0-9]+)?$ ]]; then
  echo "$0: VELK_DEMO_KEY_DELAY takes seconds (0, 0.15, 1), not \"$delay\"" >&2
  exit 2
fi

keys=$("$velk3img" keys "$folder")
keys=${keys//$'\r'/}
keys=${keys//$'\n'/}
if [ -z "$keys" ]; then
  echo "$0: velk3img gave no keys for $folder" >&2
  exit 1
fi

# A pause of $1 seconds; none for 0.
pause() {
  [[ $1 =~ ^0*(\.0*)?$ ]] || sleep "$1"
}

pause "$(awk -v d="$delay" 'BEGIN { print d * 10 }')"
trap '' PIPE
for ((i = 0; i < ${#keys}; i++)); do
  # velk3ris may end before the last key (a stop): then the pipe is closed
  # and typing ends quietly.
  printf '%s' "${keys:i:1}" 2>/dev/null || exit 0
  [ $i -eq $((${#keys} - 1)) ] || pause "$delay"
done
