#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The demo's run of velk3ris, after ./demo.sh has built it:
#   scripts/demo-session.sh BUILD
# copies BUILD/demo to BUILD/demo-run and starts BUILD/velk3ris there.
# velk3ris asks its question, then the 16 groups of ris1.palette, and
# clears the screen when it starts, so the groups are shown where they stay
# in sight. When standard input is a terminal the user chooses:
#   1. typing them: with tmux, velk3ris runs in the big pane of a split
#      terminal and the groups stay in a small one below (a tmux session of
#      its own, ended with velk3ris, whose last screen is then printed; or,
#      inside tmux already, a pane split off the current one and closed
#      with velk3ris). Without tmux the list is written to
#      BUILD/demo-run/keys.txt, to open in a second window.
#   2. the demo types them (scripts/demo-type-keys.sh): the keys of
#      `velk3img keys`, one every VELK_DEMO_KEY_DELAY seconds, through a
#      pipe into velk3ris, whose output stays on the terminal.
# Otherwise (a script, CI) it prints the groups and velk3ris reads its keys
# from standard input. The exit status is velk3ris's.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD" >&2
  exit 2
fi
scripts=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
run=$build/demo-run
rm -rf "$run"
cp -r "$build/demo" "$run"
groups=$(tr '\n' ' ' <"$run/ris1.palette")

if ! [ -t 0 ]; then
  cat <<TEXT
Demo folder: $run
Answer the question with y, then type these 16 groups (from ris1.palette),
one after another:
  $groups
Press Enter to start velk3ris there.
TEXT
  cd "$run"
  exec ../velk3ris
fi

cat <<TEXT
Demo folder: $run
velk3ris asks whether to replace the pictures: the answer is y, then the 16
groups of ris1.palette, one after another:
  $groups
velk3ris clears the screen when it starts. How shall the groups be typed?
  1  you type them, with the list kept on screen beside velk3ris
  2  the demo types them, slowly, while you watch
TEXT
way=""
while [ -z "$way" ]; do
  printf 'Type 1 or 2, then Enter [1]: '
  if ! IFS= read -r answer; then
    echo
    exit 1
  fi
  case $answer in
    "" | 1) way="type" ;;
    2) way="watch" ;;
    *) echo "Only 1 or 2." ;;
  esac
done
cd "$run"

# The list as it stays beside the dialogue: the groups numbered as velk3ris
# asks for them, eight a line.
list_text() {
  echo "velk3ris: answer y, then type these groups (from ris1.palette):"
  awk '{ printf "%s%2d %s", (NR % 8 == 1 ? "  " : "   "), NR, $0; if (NR % 8 == 0) print "" }
       END { if (NR % 8) print "" }' ris1.palette
}

if [ "$way" = watch ]; then
  # The user's own keys would land on velk3ris's screen: no echo while it
  # runs, and what was typed meanwhile is dropped afterwards.
  saved=$(stty -g)
  trap 'stty "$saved"; while IFS= read -r -s -t 0.05 -n 256 _; do :; done' EXIT
  stty -echo
  status=0
  "$scripts/demo-type-keys.sh" ../velk3img . | ../velk3ris || status=${PIPESTATUS[1]}
  exit "$status"
fi

# The list in a file to open in a second window, when this one cannot be
# split: $1 says why.
second_window() {
  list_text >keys.txt
  cat <<TEXT
$1. Open a second terminal window and keep the list there:
  cat $run/keys.txt
Press Enter to start velk3ris.
TEXT
  read -r _ || true
  rm -rf "${session_dir:-}"
  exec ../velk3ris
}

if ! command -v tmux >/dev/null 2>&1; then
  second_window "tmux is not installed, so this window cannot be split
(sudo apt install tmux makes it possible)"
fi

# The list is kept in a folder of the session's own, with what the tmux
# session hands back.
session_dir=$(mktemp -d "${TMPDIR:-/tmp}/velk3-demo.XXXXXX")
trap 'rm -rf "$session_dir"' EXIT
list_text >"$session_dir/list"
list_lines=$(($(wc -l <"$session_dir/list") + 1))
# The small pane: the list, and nothing to do until it is closed.
show_list="cat $(printf '%q' "$session_dir/list"); exec sleep 2147483647"

if [ -n "${TMUX:-}" ]; then
  # Inside tmux: the list in a pane split off below this one, closed when
  # velk3ris ends; velk3ris stays in this pane, on this terminal.
  pane=$(tmux split-window -d -v -l "$list_lines" -P -F '#{pane_id}' ${TMUX_PANE:+-t "$TMUX_PANE"} \
    "$show_list") || second_window "This tmux pane is too small to split"
  trap 'tmux kill-pane -t "$pane" 2>/dev/null || true; rm -rf "$session_dir"' EXIT
  status=0
  ../velk3ris || status=$?
  exit "$status"
fi

# A tmux server of our own (its own socket, no settings but these), so
# that the user's sessions and settings are left alone: one window the size
# of the terminal, velk3ris in the big pane above, the list below. The
# velk3ris pane ends the session when velk3ris ends, handing back its exit
# status and its screen, which is printed here once tmux has given back
# the terminal.
read -r lines columns < <(stty size)
[ "$lines" -ge $((list_lines + 12)) ] ||
  second_window "This window is too small to split ($lines lines)"
cat >"$session_dir/tmux.conf" <<'CONF'
set -g status off
set -g remain-on-exit off
CONF
cat >"$session_dir/velk3ris.sh" <<SCRIPT
cd $(printf '%q' "$run")
status=0
../velk3ris || status=\$?
tmux capture-pane -p -e -S - >$(printf '%q' "$session_dir/screen")
echo "\$status" >$(printf '%q' "$session_dir/status")
tmux kill-server
SCRIPT
server=(tmux -L "velk3-demo-$$" -f "$session_dir/tmux.conf")
"${server[@]}" new-session -d -s velk3-demo -x "$columns" -y "$lines" -c "$run" "$show_list"
"${server[@]}" split-window -t velk3-demo -b -v -l $((lines - list_lines - 1)) -c "$run" \
  "bash $(printf '%q' "$session_dir/velk3ris.sh")"
"${server[@]}" attach-session -t velk3-demo >/dev/null || true
if ! [ -f "$session_dir/status" ]; then
  "${server[@]}" kill-server 2>/dev/null || true
  echo "The tmux session ended before velk3ris did: velk3ris is stopped." >&2
  exit 1
fi
# velk3ris's last screen, without the blank lines around it.
sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' "$session_dir/screen" | sed -e '/./,$!d'
printf '\033[0m'
exit "$(cat "$session_dir/status")"
