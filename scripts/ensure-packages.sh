# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Installs the Debian packages named as arguments that are not installed yet,
# saying which ones; finds the Debian mirrors this machine's apt sources name.
# Sourced by the project's scripts.
ensure_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing Debian packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "Not root and no sudo: install these packages first: ${missing[*]}" >&2
      return 1
    fi
  fi
  "${sudo[@]}" apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

build_jobs() { nproc 2>/dev/null || echo 2; }

# The URIs of this machine's own Debian mirrors for the suites given
# (bookworm, bookworm-security, ...; "*-security" is any suite ending so,
# "*" any suite), one a line, each once, in the order apt reads its sources:
# sources.list, then sources.list.d/*.list (one-line format) and *.sources
# (deb822). A source counts when it is enabled, of type
# deb or deb-src, with the component main, and Debian's own: signed by
# Debian's archive keyring, or naming no keyring with "debian" in its URI
# (a vendor's repository names its own keyring). Only http, https and file
# URIs are taken. VELK_APT_ETC reads another folder than /etc/apt.
debian_mirrors() {
  local etc=${VELK_APT_ETC:-/etc/apt} files=() f
  [ -f "$etc/sources.list" ] && files+=("$etc/sources.list")
  for f in "$etc"/sources.list.d/*; do
    case $f in *.list | *.sources) [ -f "$f" ] && files+=("$f") ;; esac
  done
  [ ${#files[@]} -eq 0 ] && return 0
  awk -v suites="$*" '
    function has(list, word,   n, w, i) {
      n = split(list, w, /[ \t,]+/)
      for (i = 1; i <= n; i++) if (w[i] == word) return 1
      return 0
    }
    # Whether a word of the list is the suite, or ends as "*..." says.
    function serves(list, suite,   n, w, i, end) {
      if (suite !~ /^\*/) return has(list, suite)
      end = substr(suite, 2)
      n = split(list, w, /[ \t]+/)
      for (i = 1; i <= n; i++)
        if (w[i] != "" && length(w[i]) >= length(end) && substr(w[i], length(w[i]) - length(end) + 1) == end)
          return 1
      return 0
    }
    function debian(uri, signed_by) {
      if (uri !~ /^(https?:\/\/|file:\/)/) return 0
      if (signed_by != "") return signed_by ~ /debian-archive/
      return tolower(uri) ~ /debian/
    }
    # One source: print each URI once when it serves a wanted suite.
    function take(types, uris, suite_list, components, signed_by,   n, u, i, s, ok) {
      if (!has(types, "deb") && !has(types, "deb-src")) return
      if (!has(components, "main")) return
      ok = 0
      for (s in wanted) if (serves(suite_list, s)) ok = 1
      if (!ok) return
      n = split(uris, u, /[ \t]+/)
      for (i = 1; i <= n; i++) {
        if (u[i] == "" || !debian(u[i], signed_by)) continue
        sub(/\/+$/, "", u[i])
        if (!(u[i] in seen)) { seen[u[i]] = 1; print u[i] }
      }
    }
    function one_line(line,   f, n, i, j, opts, rest, signed) {
      sub(/#.*/, "", line)
      sub(/^[ \t]+/, "", line)
      n = split(line, f, /[ \t]+/)
      if (n < 3) return
      i = 2
      opts = ""
      if (f[2] ~ /^\[/) {
        for (; i <= n; i++) { opts = opts " " f[i]; if (f[i] ~ /\]$/) break }
        i++
      }
      if (i + 2 > n) return
      rest = ""
      for (j = i + 2; j <= n; j++) rest = rest " " f[j]
      signed = ""
      if (match(opts, /signed-by=[^] \t]*/)) signed = substr(opts, RSTART + 10, RLENGTH - 10)
      take(f[1], f[i], f[i + 1], rest, signed)
    }
    function stanza_end() {
      if (in_stanza && tolower(field["enabled"]) != "no")
        take(field["types"], field["uris"], field["suites"], field["components"], field["signed-by"])
      split("", field)
      in_stanza = 0
      key = ""
    }
    BEGIN { n = split(suites, w, /[ \t]+/); for (i = 1; i <= n; i++) if (w[i] != "") wanted[w[i]] = 1 }
    FNR == 1 { stanza_end() }
    FILENAME !~ /\.sources$/ { one_line($0); next }
    /^#/ { next }
    /^[ \t]*$/ { stanza_end(); next }
    /^[ \t]/ { if (key != "") field[key] = field[key] " " $0; next }
    {
      key = tolower($0); sub(/:.*/, "", key)
      value = $0; sub(/^[^:]*:[ \t]*/, "", value); sub(/[ \t]+$/, "", value)
      field[key] = value
      in_stanza = 1
    }
    END { stanza_end() }
  ' "${files[@]}"
}

# The Debian 12 archive as this machine's apt sources give it: a line
# "SUITE URI..." for each of bookworm, bookworm-updates and
# bookworm-security that a Debian source serves; when none does, all three
# from deb.debian.org. A suite no source serves is left out, and said.
bookworm_mirrors() {
  local suite uris lines=()
  for suite in bookworm bookworm-updates bookworm-security; do
    uris=$(debian_mirrors "$suite" | tr '\n' ' ')
    uris=${uris% }
    if [ -n "$uris" ]; then lines+=("$suite $uris"); fi
  done
  if [ ${#lines[@]} -eq 0 ]; then
    echo "no Debian 12 source in this machine's apt sources: taking deb.debian.org" >&2
    printf '%s\n' "bookworm http://deb.debian.org/debian" \
      "bookworm-updates http://deb.debian.org/debian" \
      "bookworm-security http://deb.debian.org/debian-security"
    return 0
  fi
  for suite in bookworm bookworm-updates bookworm-security; do
    printf '%s\n' "${lines[@]}" | grep -q "^$suite " ||
      echo "no Debian source of $suite in this machine's apt sources: left out" >&2
  done
  printf '%s\n' "${lines[@]}"
}
