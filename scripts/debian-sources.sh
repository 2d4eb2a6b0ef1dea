# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Debian's source packages of velk3img's decoders, fetched for a build of
# them for another platform (scripts/build-windows-deps.sh for Windows,
# scripts/build-web-deps.sh for the page), each of the version the Linux
# build links. Sourced after scripts/ensure-packages.sh; the sourcing script
# sets, before calling fetch_sources:
#   deps      the folder of that platform's libraries: sources go to
#             $deps/src/NAME, with $deps/src/NAME.version saying the version
#             unpacked there; downloads, apt's private state and logs beside
#   prefix    where they are installed; $prefix/stamps/NAME says NAME is built
#   sources   NAME:DEV pairs: the Debian source package and the -dev package
#             whose version the Linux build links
#   built_for what is built with them, in the messages ("velk3img.exe")
#   platform  the platform, in the messages ("Windows")
# The sources are fetched with a private apt list of deb-src entries for this
# machine's own Debian mirrors (those its apt sources name for bookworm,
# bookworm-updates and bookworm-security; deb.debian.org when it names none);
# the machine's apt configuration stays as it is. When the archive lacks the
# wanted version, a newer one is taken and said on stderr, an older one stops
# the build (unless VELK_ALLOW_OLDER_DECODERS=1: ./test.sh sets it, for the
# tests alone), and the next run tries again.

# The version to build: the Linux build's, or bookworm's newest when the
# -dev package is not installed.
version_of() {
  dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null || true
}

# The version of the source unpacked in $deps/src/NAME, if any.
unpacked_version() {
  if [ -f "$deps/src/$1/debian/changelog" ]; then
    dpkg-parsechangelog -l "$deps/src/$1/debian/changelog" -S Version 2>/dev/null || true
  fi
}

# The private list: deb-src for each suite from the machine's own mirrors.
write_source_list() {  # write_source_list FILE
  local suite uris
  bookworm_mirrors | while read -r suite uris; do
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\n' "$uris" "$suite"
    printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n'
  done >"$1"
}

fetch_sources() {
  local wanted=() entry
  declare -A recorded=()
  for entry in "${sources[@]}"; do
    local name=${entry%%:*} version built=""
    version=$(version_of "${entry#*:}")
    [ -f "$deps/src/$name.version" ] && built=$(cat "$deps/src/$name.version")
    # A stamp that does not say what is unpacked (as an older script wrote
    # it after a fallback) is not taken.
    if [ -n "$built" ] && [ "$built" != "$(unpacked_version "$name")" ]; then
      echo "$deps/src/$name.version says $built, the source there is not: fetching again" >&2
      built=""
    fi
    recorded[$name]=$built
    # Done: the wanted version, or any when the -dev package is not installed.
    [ -n "$built" ] && { [ -z "$version" ] || [ "$built" = "$version" ]; } && continue
    wanted+=("$name${version:+=$version}")
  done
  [ ${#wanted[@]} -eq 0 ] && return 0
  local apt=$deps/apt
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources" "$deps/dl"
  rm -f "$apt"/sources/*
  write_source_list "$apt/sources/debian-src.sources"
  local apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt/sources"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
    -o APT::Sandbox::User=root -o Debug::NoLocking=1)
  echo "fetching Debian's sources: ${wanted[*]}, from" \
    "$(sed -n 's/^URIs: //p' "$apt/sources/debian-src.sources" | tr ' ' '\n' | sort -u | tr '\n' ' ')"
  apt-get "${apt_opts[@]}" update -qq
  for entry in "${wanted[@]}"; do
    local name=${entry%%=*} want=""
    [ "$entry" = "$name" ] || want=${entry#*=}
    # A version the archive no longer holds (security updates replace one
    # another) gives way to the newest of the same release that it holds.
    local candidates=() v
    [ -z "$want" ] || candidates+=("$entry")
    for v in $(apt-cache "${apt_opts[@]}" showsrc "$name" | sed -n 's/^Version: //p' |
      sort -ruV); do candidates+=("$name=$v"); done
    local fetched=""
    for v in "${candidates[@]}"; do
      if (cd "$deps/dl" && apt-get "${apt_opts[@]}" source -qq --download-only "$v" >/dev/null 2>&1)
      then
        fetched=$v
        break
      fi
    done
    [ -n "$fetched" ] || { echo "no source of $name can be fetched" >&2; return 1; }
    # File names leave out the epoch.
    local version=${fetched#*=} dsc got
    dsc=$deps/dl/${name}_${version#*:}.dsc
    [ -f "$dsc" ] || dsc=$(ls -t "$deps"/dl/"${name}"_*.dsc | head -1)
    # The version built is the one the source says it is.
    got=$(sed -n 's/^Version: //p' "$dsc" | head -1)
    if [ -n "$want" ] && [ "$got" != "$want" ]; then
      if dpkg --compare-versions "$got" lt "$want"; then
        # An older decoder may lack the fixes the Linux build has (libpng's
        # u6 mends a use-after-free of u5): a program for users is never
        # built with one. The test run alone may go on, and says so.
        if [ "${VELK_ALLOW_OLDER_DECODERS:-}" != 1 ]; then
          {
            echo "!! $name $want, the version this machine's Linux build uses, cannot be fetched"
            echo "!! from the archive (the newest it gives is $got). $built_for is not built with"
            echo "!! an older decoder than the Linux build's: make $want fetchable (a mirror that"
            echo "!! holds it, in the machine's apt sources) and run again."
          } >&2
          return 1
        fi
        {
          echo "!! $name $want cannot be fetched: building the OLDER $got for $platform, for the"
          echo "!! tests only (VELK_ALLOW_OLDER_DECODERS=1); the next run tries again."
        } >&2
      else
        echo "!! $name $want is not in the archive: building the newer $got for $platform." >&2
      fi
    fi
    if [ "$got" = "${recorded[$name]}" ] && [ -f "$prefix/stamps/$name" ]; then
      echo "$name $got: built already"
      continue
    fi
    rm -rf "${deps:?}/src/$name" "$deps/src/$name.version"
    # apt has checked the files against the signed index.
    dpkg-source -x "$dsc" "$deps/src/$name" >"$deps/logs/$name-source.log" 2>&1 ||
      { cat "$deps/logs/$name-source.log" >&2; return 1; }
    rm -rf "$prefix/stamps/$name"
    echo "$got" >"$deps/src/$name.version"
  done
}

# Builds each NAME of `sources` that has no stamp yet, side by side, with the
# function build_NAME (dashes and dots as underscores), its output in
# $deps/logs/NAME.log; the stamp is made when it worked. Says what failed,
# with the end of its log, and returns 1 then; says how long it took since
# $start (the caller's, when it set one).
build_sources() {
  local pids=() names=() entry name began=${start:-$(date +%s)} failed=0 i
  mkdir -p "$deps/build" "$prefix/stamps"
  for entry in "${sources[@]}"; do
    name=${entry%%:*}
    [ -f "$prefix/stamps/$name" ] && continue
    (build_"${name//[-.]/_}" >"$deps/logs/$name.log" 2>&1 && touch "$prefix/stamps/$name") &
    pids+=($!) names+=("$name")
  done
  for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
      echo "building ${names[$i]} for $platform failed; the end of $deps/logs/${names[$i]}.log:" >&2
      tail -n 30 "$deps/logs/${names[$i]}.log" >&2
      failed=1
    fi
  done
  [ $failed -eq 0 ] || return 1
  [ ${#names[@]} -eq 0 ] || echo "built ${names[*]} for $platform in $(($(date +%s) - began)) s"
}
