#!/usr/bin/env bash
# Installs every Debian 12 package orbfling needs to build, test and play. Safe to run again.
# With --web, also what the browser build and its tests need (scripts/web-build.sh and
# scripts/web-test.sh call it so); with --sound, what scripts/loudness.sh measures the mix with;
# either way saying what each missing one is for.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libasound2-dev fonts-dejavu-core
  libbox2d-dev libglm-dev libsqlite3-dev nlohmann-json3-dev libfmt-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang-format
  libzstd-dev  # compresses the replays of runs
  librsvg2-bin desktop-file-utils appstream  # the icons, and the checks of the Debian package
  help2man lintian  # the manual pages made from --help, and Debian's checker of the packages
  clang libclang-rt-14-dev sqlite3  # the fuzz targets, and the reliability suite's save checks
  # orbfling-server: HTTP (Boost.Beast), PostgreSQL (libpqxx, and a throwaway server for its
  # tests), token hashing and random bytes (OpenSSL); wrk and HAProxy for its load runs
  libboost-dev libpqxx-dev postgresql libssl-dev wrk haproxy
  # the game's online games service (HTTP through libcurl), and the loopback server of its tests
  libcurl4-openssl-dev libcpp-httplib-dev
)

# package|what the browser build needs it for
web_packages=(
  "emscripten|the compiler for the browser (emcc, emcmake)"
  "dpkg-dev|unpacks Debian's source packages of the browser's libraries (dpkg-source)"
  "tcl|tclsh, which writes SQLite's one-file amalgamation"
  "nodejs|runs emcc's JavaScript tools, the WebAssembly tests and the page's smoke test"
  "npm|installs playwright-core for the page's smoke test"
  "chromium|the headless browser of the page's smoke test"
  "python3|draws the page's icons, packs the page (hashed names, the service worker)"
  "fonttools|cuts the page's font down to the characters of the game's texts (pyftsubset)"
  "python3-brotli|compresses the page's files ahead of time (a .br beside each)"
)

# package|what measuring the mix needs it for
sound_packages=(
  "sox|converts and measures recordings (peaks, levels)"
  "ffmpeg|measures loudness and true peak (its ebur128 filter)"
  "python3|reads the recordings' samples and the content"
)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
extra=()
for option in "$@"; do
  case "$option" in
    --web) extra+=("${web_packages[@]}") ;;
    --sound) extra+=("${sound_packages[@]}") ;;
    *) echo "install-deps: unknown option $option (--web, --sound)" >&2; exit 2 ;;
  esac
done
for entry in ${extra[@]+"${extra[@]}"}; do
  name="${entry%%|*}"
  installed "$name" && continue
  # A Node.js from elsewhere brings its own npm (and Debian's would conflict with it).
  [ "$name" = npm ] && command -v npm >/dev/null 2>&1 && continue
  [ "$name" = python3 ] && command -v python3 >/dev/null 2>&1 && continue
  [[ " ${missing[*]} " == *" $name "* ]] && continue
  echo "install-deps: missing $name: ${entry#*|}" >&2
  missing+=("$name")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages are installed"
else
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      SUDO=sudo
    else
      echo "install-deps: missing ${missing[*]}" >&2
      echo "install-deps: run as root: apt-get install -y ${missing[*]}" >&2
      exit 1
    fi
  else
    SUDO=
  fi
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Box2D's source package (box2d), which the native build compiles without the library's
# profiling timers (cmake/Box2D.cmake); the browser build compiles the same tree. Without it
# the native build links the installed library, with the same results, only slower.
. "$(dirname "$0")/debian-sources.sh"
srcdir="$(debian_sources_dir)"
tree="$(source_tree "$srcdir" box2d)"
if [ -n "$tree" ] && [ -d "$tree" ]; then
  echo "install-deps: Box2D's source is in $tree"
elif ! can_be_root; then
  echo "install-deps: Box2D's source is missing (run as root to fetch it): the native build" \
    "links the installed library, profiling timers and all" >&2
elif fetch_debian_sources "$srcdir" box2d; then
  echo "install-deps: Box2D's source unpacked in $(source_tree "$srcdir" box2d)"
else
  echo "install-deps: Box2D's source could not be had: the native build links the installed" \
    "library, profiling timers and all" >&2
fi
