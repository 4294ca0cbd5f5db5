# Debian's source packages, downloaded and unpacked once into a folder that fresh clones share:
# the browser build's libraries (scripts/web-build.sh) and the native build's Box2D
# (scripts/install-deps.sh, cmake/Box2D.cmake). Sourced by those scripts, not run.

# Where the unpacked trees live.
debian_sources_dir() {
  echo "${ORBFLING_WEB_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/orbfling/web-deps}/src"
}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"
  elif command -v sudo >/dev/null 2>&1; then sudo "$@"
  else return 1
  fi
}

can_be_root() { [ "$(id -u)" -eq 0 ] || command -v sudo >/dev/null 2>&1; }

# The unpacked tree of source package $2 under $1, or nothing.
source_tree() {
  local dsc
  dsc="$(ls "$1"/"$2"_*.dsc 2>/dev/null | head -n1)"
  [ -n "$dsc" ] || return 0
  local version="${dsc##*/$2_}"
  version="${version%.dsc}"
  version="${version%-*}"           # drop the Debian revision
  version="${version#*:}"           # and any epoch
  echo "$1/$2-$version"
}

apt_sources_backup=""
apt_list_added=""

# deb-src is off on a stock Debian 12: turn it on for the download, and back off afterwards.
enable_deb_src() {
  local file=/etc/apt/sources.list.d/debian.sources
  if [ -f "$file" ] && grep -q '^Types: deb$' "$file"; then
    apt_sources_backup="$(mktemp)"
    as_root cp -p "$file" "$apt_sources_backup"
    as_root sed -i 's/^Types: deb$/Types: deb deb-src/' "$file"
  elif [ -f /etc/apt/sources.list ] && ! grep -q '^deb-src ' /etc/apt/sources.list; then
    apt_list_added=/etc/apt/sources.list.d/orbfling-web-src.list
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | as_root tee "$apt_list_added" >/dev/null
  fi
  as_root apt-get update -q >/dev/null
}

restore_apt_sources() {
  if [ -n "$apt_sources_backup" ]; then
    as_root cp -p "$apt_sources_backup" /etc/apt/sources.list.d/debian.sources
    rm -f "$apt_sources_backup"
    apt_sources_backup=""
    echo "deb-src turned off again in /etc/apt/sources.list.d/debian.sources"
  fi
  if [ -n "$apt_list_added" ]; then
    as_root rm -f "$apt_list_added"
    apt_list_added=""
  fi
}
trap restore_apt_sources EXIT

# Downloads source packages $2... into $1 and unpacks each beside its .dsc. Needs root (or
# sudo) to turn deb-src on; returns non-zero, saying why, when a step fails.
fetch_debian_sources() {
  local srcdir="$1" p
  shift
  mkdir -p "$srcdir"
  enable_deb_src
  # apt's download user must be able to write here.
  chmod 0777 "$srcdir" 2>/dev/null || true
  if ! (cd "$srcdir" && apt-get source --download-only -q "$@" >/dev/null); then
    restore_apt_sources
    echo "apt-get source failed for $*" >&2
    return 1
  fi
  restore_apt_sources
  for p in "$@"; do
    local dsc
    dsc="$(ls "$srcdir"/"${p}"_*.dsc | head -n1)"
    # apt has checked the files against the signed index; dpkg-source's own gpgv check would
    # only complain that no Debian developer keys are installed.
    if ! (cd "$srcdir" && dpkg-source -q -x "$dsc" >"$dsc.log" 2>&1); then
      echo "dpkg-source could not unpack $dsc: see $dsc.log" >&2
      return 1
    fi
  done
}
