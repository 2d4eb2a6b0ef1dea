#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's quick start on a fresh Debian 12 machine. Makes a minimal
# bookworm root with debootstrap (minbase, with git and ca-certificates
# alone) from this machine's own Debian mirror, then runs each quick start
# command alone, as the first command on a machine of its own: a copy of the
# root gets a clone of this checkout's HEAD and runs ./demo.sh with no
# input; another copy, another clone, runs ./test.sh. The demo passes when
# the build ends and velk3ris starts in the demo folder: its banner and its
# question are printed, and it stops at the end of its input with status 1,
# as it must.
#   scripts/test-fresh-debian.sh [--demo-only | --test-only] [ROOT]
# ROOT (default build-fresh/root) is kept and taken again while less than a
# week old. Each step works in ROOT-demo or ROOT-test (removed when the step
# passes, kept for a look when it fails) and logs to ROOT-demo.log or
# ROOT-test.log. The copies get this machine's /etc/resolv.conf and the CA
# certificates in its /usr/local/share/ca-certificates. Needs root
# (debootstrap, chroot, mounts) and the network (the Debian mirror; npm for
# ./test.sh); when not run as root it says it is skipped and ends with
# status 0. ./test.sh runs it last when VELK_FRESH_DEBIAN=1. See
# docs/fresh-machine.md.
set -euo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)

steps=(demo test)
root=""
for arg in "$@"; do
  case $arg in
    --demo-only) steps=(demo) ;;
    --test-only) steps=(test) ;;
    -h | --help) sed -n '3,21s/^# \{0,1\}//p' "$0"; exit 0 ;;
    -*) echo "test-fresh-debian: unknown option $arg" >&2; exit 2 ;;
    *) root=$arg ;;
  esac
done
root=$(realpath -m "${root:-$project/build-fresh/root}")

if [ "$(id -u)" -ne 0 ]; then
  echo "test-fresh-debian: skipped: it needs root (debootstrap, chroot, mounts); run it as root"
  exit 0
fi
case $root in
  / | *[[:space:]]*) echo "test-fresh-debian: $root cannot be the root's folder" >&2; exit 2 ;;
esac

cd "$project"
. scripts/ensure-packages.sh
ensure_packages debootstrap debian-archive-keyring ca-certificates git

head=$(git rev-parse HEAD)
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  echo "test-fresh-debian: the checkout has changes; they are not tested, only HEAD ${head:0:12}"

# Mount points under a folder, the deepest first.
mounts_under() {
  awk -v p="$1" '$2 == p || index($2, p "/") == 1 { print $2 }' /proc/mounts | sort -r
}
# Processes whose root is the folder (daemons a package started, say).
processes_in() {
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$1" ] && echo "${p#/proc/}"
  done
  return 0
}
release() {  # release FOLDER: its processes ended, everything under it unmounted
  local pids m
  mapfile -t pids < <(processes_in "$1")
  if [ ${#pids[@]} -gt 0 ]; then
    kill "${pids[@]}" 2>/dev/null || true
    sleep 2
    mapfile -t pids < <(processes_in "$1")
    [ ${#pids[@]} -eq 0 ] || kill -KILL "${pids[@]}" 2>/dev/null || true
  fi
  while read -r m; do
    umount "$m" 2>/dev/null || umount -l "$m"
  done < <(mounts_under "$1")
}
remove() {  # remove FOLDER, never through a mount
  release "$1"
  [ -z "$(mounts_under "$1")" ] || { echo "test-fresh-debian: $1 is still mounted" >&2; exit 1; }
  rm -rf --one-file-system "$1"
}
folders=("$root" "$root.new" "$root-demo" "$root-test")
cleanup() {
  local f
  for f in "${folders[@]}"; do release "$f"; done
}
trap cleanup EXIT
trap 'echo "test-fresh-debian: stopped" >&2; exit 130' INT
trap 'echo "test-fresh-debian: stopped" >&2; exit 143' TERM

declare -A took=()
seconds_since() { echo $(($(date +%s) - $1)); }

# This machine's Debian 12 archive: the root is made from the first bookworm
# mirror and gets the same sources as a machine installed from it. On a
# machine of another Debian release, its first mirror serves instead.
if [ -n "$(debian_mirrors bookworm bookworm-updates bookworm-security)" ] ||
  [ -z "$(debian_mirrors '*')" ]; then
  mapfile -t archive < <(bookworm_mirrors)
else
  main=$(grep -vxFf <(debian_mirrors '*-security') <(debian_mirrors '*') | head -1 || true)
  security=$(debian_mirrors '*-security' | head -1)
  main=${main:-http://deb.debian.org/debian}
  archive=("bookworm $main" "bookworm-updates $main"
    "bookworm-security ${security:-http://deb.debian.org/debian-security}")
fi
mirror=http://deb.debian.org/debian
for line in "${archive[@]}"; do
  read -r suite first _ <<<"$line"
  [ "$suite" = bookworm ] && { mirror=$first; break; }
done

make_root() {
  if [ -f "$root.done" ] && [ -z "$(find "$root.done" -mtime +6)" ] && [ -d "$root" ]; then
    echo "== the Debian 12 root of $(date -r "$root.done" '+%F %R'): $root"
    return 0
  fi
  remove "$root"
  rm -f "$root.done"
  remove "$root.new"
  mkdir -p "$(dirname "$root")"
  echo "== debootstrap: a minimal Debian 12 from $mirror into $root (log: $root.log)"
  local start
  start=$(date +%s)
  if ! debootstrap --variant=minbase --include=git,ca-certificates \
      --keyring=/usr/share/keyrings/debian-archive-keyring.gpg \
      bookworm "$root.new" "$mirror" >"$root.log" 2>&1; then
    tail -n 30 "$root.log" >&2
    echo "test-fresh-debian: debootstrap failed (log: $root.log)" >&2
    exit 1
  fi
  local suite uris uri
  for line in "${archive[@]}"; do
    read -r suite uris <<<"$line"
    for uri in $uris; do echo "deb $uri $suite main"; done
  done >"$root.new/etc/apt/sources.list"
  # No daemon a package brings starts inside the root.
  printf '#!/bin/sh\nexit 101\n' >"$root.new/usr/sbin/policy-rc.d"
  chmod 755 "$root.new/usr/sbin/policy-rc.d"
  release "$root.new"
  mv "$root.new" "$root"
  touch "$root.done"
  took[debootstrap]=$(seconds_since "$start")
  echo "   done in ${took[debootstrap]} s ($(du -sh "$root" | cut -f1))"
}

mount_in() {  # mount_in ROOT
  mkdir -p "$1/proc" "$1/sys" "$1/dev/pts" "$1/dev/shm"
  mount -t proc proc "$1/proc"
  mount -t sysfs sysfs "$1/sys" 2>/dev/null || mount --bind /sys "$1/sys"
  mount --bind /dev/pts "$1/dev/pts"
  mount -t tmpfs -o mode=1777 shm "$1/dev/shm"
}

# run_step NAME COMMAND: COMMAND in a fresh clone in a fresh copy of the root.
run_step() {
  local name=$1 command=$2 start status=0
  local work=$root-$name log=$root-$name.log
  remove "$work"
  start=$(date +%s)
  cp -a "$root" "$work"
  git clone -q --no-checkout "$project" "$work/root/velk3ris"
  git -C "$work/root/velk3ris" checkout -q --detach "$head"
  # The network as this machine has it: its name servers, and the CA
  # certificates its administrator added (a network that inspects TLS).
  cp -L /etc/resolv.conf "$work/etc/resolv.conf" 2>/dev/null || true
  if [ -n "$(find /usr/local/share/ca-certificates -name '*.crt' 2>/dev/null)" ]; then
    cp -r /usr/local/share/ca-certificates/. "$work/usr/local/share/ca-certificates/"
    chroot "$work" /usr/sbin/update-ca-certificates >/dev/null 2>&1
  fi
  took[$name-copy]=$(seconds_since "$start")
  mount_in "$work"
  echo "== $command, alone on a fresh Debian 12 (log: $log)"
  start=$(date +%s)
  # In the background, so that a stop is taken at once: the trap then ends
  # what runs in the root.
  chroot "$work" /usr/bin/env -i HOME=/root USER=root LOGNAME=root TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c "cd /root/velk3ris && $command" </dev/null >"$log" 2>&1 &
  wait $! || status=$?
  took[$name]=$(seconds_since "$start")
  release "$work"
  step_status=$status
  echo "   ended with status $status in ${took[$name]} s (the copy and the clone: ${took[$name-copy]} s)"
}

failed=0
fail_step() {  # fail_step NAME WHY
  echo "test-fresh-debian: $1: $2; the end of $root-$1.log:" >&2
  tail -n 40 "$root-$1.log" >&2
  echo "test-fresh-debian: the root is kept in $root-$1" >&2
  failed=1
}

make_root
for step in "${steps[@]}"; do
  case $step in
    demo)
      run_step demo ./demo.sh
      log=$root-demo.log why=""
      grep -q '^Built: .*/build/velk3ris and .*/build/velk3img$' "$log" || why="the build did not end"
      [ -n "$why" ] || [ -x "$root-demo/root/velk3ris/build/velk3img" ] || why="no velk3img built"
      [ -n "$why" ] || grep -qF '=====Программа замены рисунков в файлах для ВЕЛК-3=====' "$log" ||
        why="velk3ris printed no banner"
      [ -n "$why" ] || grep -qF 'Произвести замену рисунков <Y/N>?' "$log" ||
        why="velk3ris did not ask its question"
      # The end of piped key input stops the run with status 1.
      [ -n "$why" ] || [ "$step_status" -eq 1 ] || why="velk3ris ended with status $step_status, not 1"
      ;;
    test)
      run_step test ./test.sh
      why=""
      [ "$step_status" -eq 0 ] || why="./test.sh failed with status $step_status"
      ;;
  esac
  if [ -n "$why" ]; then
    fail_step "$step" "$why"
  else
    echo "   passed"
    remove "$root-$step"
  fi
done

summary="debootstrap ${took[debootstrap]:+${took[debootstrap]} s}"
[ -n "${took[debootstrap]:-}" ] || summary+="not run (the root was kept)"
for step in "${steps[@]}"; do
  summary+=", ./$step.sh ${took[$step]} s (copy and clone ${took[$step-copy]} s)"
done
echo "test-fresh-debian: $summary"
[ $failed -eq 0 ] || exit 1
echo "test-fresh-debian: the quick start works on a fresh Debian 12"
