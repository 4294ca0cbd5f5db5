#!/usr/bin/env bash
# CI: builds the Debian packages, runs Debian's checker (lintian) on each, checks the game's
# dependencies, desktop files and manual page, unpacks it into a scratch root and plays one
# headless autoplay run with the binary from there.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))
say() { echo "package-check: $*"; }
fail() { echo "package-check: FAIL: $*" >&2; exit 1; }
# timed LABEL COMMAND...: runs the command with its output kept for a failure, says how long.
timed() {
  local label=$1 start=$SECONDS log
  shift
  log=$(mktemp)
  "$@" >"$log" 2>&1 || { cat "$log" >&2; rm -f "$log"; fail "$label failed"; }
  rm -f "$log"
  say "$label took $(( SECONDS - start )) s"
}

# check_manual_page HELP PAGE.gz: every option that the --help text HELP lists is in the page.
check_manual_page() {
  local page options option
  page=$(zcat "$2" | sed 's/\\-/-/g')
  options=$(echo "$1" | grep -oE -- '(^|[ ,])--?[a-zA-Z][a-zA-Z0-9-]*' | sed 's/^[ ,]*//' | sort -u)
  [ -n "$options" ] || fail "no option found in the --help of $(basename "$2")"
  for option in $options; do
    echo "$page" | grep -qF -- "$option" || fail "$(basename "$2") lacks $option, which --help lists"
  done
  say "$(basename "$2") has all $(echo "$options" | wc -l) options of --help"
}

for tool in dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli rsvg-convert lintian \
            help2man; do
  command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/install-deps.sh"
done

timed configure cmake --preset package
timed build cmake --build --preset package -j"$jobs"
timed screenshots cmake --build --preset package --target screenshots
# The metainfo gives each screenshot's size: the PNG header must say the same.
for shot in start run; do
  size=$(od -An -tu1 -j16 -N8 "build/package/screenshots/$shot.png" |
    awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
  [ "$size" = 540x960 ] || fail "screenshot $shot.png is $size, not the metainfo's 540x960"
  grep -q "width=\"540\" height=\"960\">.*/$shot.png<" \
    build/package/data/org.orbfling.orbfling.metainfo.xml || fail "the metainfo lacks $shot.png"
done
rm -f build/package/orbfling_*.deb build/package/orbfling-*.deb
timed cpack cpack --preset package
deb=$(ls build/package/orbfling_*.deb)
for d in build/package/*.deb; do say "built $d ($(du -k "$d" | cut -f1) KiB)"; done

# Debian's own checks: an error or a warning fails; lintian's notes (I:, P:) are shown only.
for d in build/package/*.deb; do
  set +e
  report=$(lintian --display-info --fail-on error,warning --tag-display-limit 0 "$d" 2>&1)
  code=$?
  set -e
  [ -z "$report" ] || echo "$report"
  [ $code -eq 0 ] || fail "lintian finds errors or warnings in $d"
  say "lintian: no error or warning in $(basename "$d")"
done

# Dependencies: runtime packages only, each of them a real package of this distribution.
depends=$(dpkg-deb --field "$deb" Depends)
say "Depends: $depends"
[ -n "$depends" ] || fail "the package declares no dependencies"
names=$(echo "$depends" | tr ',|' '\n\n' | sed 's/(.*)//; s/[[:space:]]//g' | sed '/^$/d' | sort -u)
for p in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 libbox2d2 libsqlite3-0 \
         fonts-dejavu-core; do
  echo "$names" | grep -qx "$p" || fail "Depends lacks $p"
done
if echo "$names" | grep -E -- '-dev$'; then fail "Depends names development packages"; fi
for p in $names; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    fail "dependency $p is not installed here, so the run below would not show it works"
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
files=$(cd "$root" && find . -type f | sort)
for f in usr/games/orbfling usr/share/orbfling/content/tunables.json \
         usr/share/man/man6/orbfling.6.gz usr/share/doc/orbfling/copyright \
         usr/share/doc/orbfling/changelog.gz \
         usr/share/applications/org.orbfling.orbfling.desktop \
         usr/share/metainfo/org.orbfling.orbfling.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/org.orbfling.orbfling.svg \
         usr/share/icons/hicolor/48x48/apps/org.orbfling.orbfling.png \
         usr/share/icons/hicolor/256x256/apps/org.orbfling.orbfling.png; do
  echo "$files" | grep -qx "./$f" || fail "the package lacks /$f"
done
say "$(echo "$files" | wc -l) files in the package"

desktop-file-validate "$root/usr/share/applications/org.orbfling.orbfling.desktop"
say "desktop-file-validate: no problems"
# --no-net: CI reaches no web site, so the screenshot addresses are checked for form only.
appstreamcli validate --no-net --pedantic --explain \
  "$root/usr/share/metainfo/org.orbfling.orbfling.metainfo.xml"

bin="$root/usr/games/orbfling"
version=$(sed -n 's/^project(orbfling VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$("$bin" --version)" = "orbfling $version" ] || fail "--version says '$("$bin" --version)'"
help=$("$bin" --help)
echo "$help" | grep -qF -- "--content DIR" || fail "--help lists no --content"
# Every option --help lists is in the manual page, whatever options the game has gained.
check_manual_page "$help" "$root/usr/share/man/man6/orbfling.6.gz"
# The build made for the package knows no source tree: the content must come from the root.
echo "$help" | grep -qF "(default: $root/usr/share/orbfling/content)" ||
  fail "the unpacked binary does not look for its content beside itself: $(echo "$help" | grep -- --content)"

# A run where no display exists: the game says so in its own words and plays one autoplay run.
home="$root/home"
mkdir -p "$home"
start=$SECONDS
set +e
env -i PATH=/usr/bin:/bin HOME="$home" SDL_AUDIODRIVER=dummy \
  timeout 300 "$bin" --seed 3 >"$root/out.txt" 2>"$root/err.txt"
code=$?
set -e
cat "$root/out.txt"
[ $code -eq 0 ] || { cat "$root/err.txt" >&2; fail "the autoplay run exited with $code"; }
grep -q "^autoplay: run over after" "$root/out.txt" || fail "the autoplay run did not end in a game over"
[ -f "$home/.local/share/orbfling/save.db" ] || fail "the run left no save in the data folder"
if grep -v "^orbfling: " "$root/err.txt"; then fail "stderr holds lines that are not the game's own"; fi
say "autoplay run took $(( SECONDS - start )) s; stderr: $(cat "$root/err.txt")"
# The server's package, when this tree has the server: its binary, unit, manual page and docs.
server_deb=$(ls build/package/orbfling-server_*.deb 2>/dev/null || true)
if [ -d server ]; then
  [ -n "$server_deb" ] || fail "the tree has a server but cpack made no orbfling-server package"
  sroot="$root/server-root"
  mkdir -p "$sroot"
  dpkg-deb -x "$server_deb" "$sroot"
  for f in usr/bin/orbfling-server usr/lib/systemd/system/orbfling-server.service \
           usr/share/man/man8/orbfling-server.8.gz usr/share/doc/orbfling-server/copyright \
           usr/share/doc/orbfling-server/changelog.gz; do
    [ -f "$sroot/$f" ] || fail "orbfling-server lacks /$f"
  done
  grep -qx "ExecStart=/usr/bin/orbfling-server .*" "$sroot/usr/lib/systemd/system/orbfling-server.service" ||
    fail "the unit does not start /usr/bin/orbfling-server"
  [ "$("$sroot/usr/bin/orbfling-server" --version)" = "orbfling-server $version" ] ||
    fail "orbfling-server --version says '$("$sroot/usr/bin/orbfling-server" --version)'"
  check_manual_page "$("$sroot/usr/bin/orbfling-server" --help)" \
    "$sroot/usr/share/man/man8/orbfling-server.8.gz"
  if zcat "$sroot/usr/share/man/man8/orbfling-server.8.gz" | grep -qF "$HOME"; then
    fail "the server's manual page names the home folder of whoever built it"
  fi
fi
say "OK"
