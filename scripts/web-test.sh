#!/usr/bin/env bash
# Tests the browser build: the engine's test suite under Node on the WebAssembly build (ctest),
# the bot's runs it records there played again by the native build to the same bits, then the
# page's smoke test in headless Chromium as a phone with touch, against a local orbfling-server
# (the native build's, or $ORBFLING_SERVER): among its checks today's daily run, played in the
# page, verified by that server and watched from its board. Builds first (an up-to-date build
# costs seconds; with no native build yet, the release preset's game and server are built);
# ends with the runners' summary lines.
#
# Usage: scripts/web-test.sh [SCREENSHOT_DIR]   (screenshots of the page, default build/web/shots)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/web"
shots="${1:-$build/shots}"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/orbfling"
playwright_version=1.66.1
jobs="$(nproc)"
[ "$jobs" -gt 4 ] && jobs=4

"$root/scripts/web-build.sh"

# playwright-core drives Debian's chromium: it downloads no browser of its own.
node_dir="$cache/web-node"
if [ ! -f "$node_dir/node_modules/playwright-core/package.json" ] ||
  ! grep -q "\"version\": \"$playwright_version\"" "$node_dir/node_modules/playwright-core/package.json"; then
  echo "web-test: installing playwright-core $playwright_version into $node_dir"
  mkdir -p "$node_dir"
  npm install --prefix "$node_dir" --no-audit --no-fund --loglevel=error \
    "playwright-core@$playwright_version" >/dev/null
fi

# The native build that verifies the browser's runs: the games server the page plays against
# and the game that plays the suite's recordings again (scripts/test.sh makes build/debug).
native=""
for candidate in "$root/build/debug" "$root/build/release"; do
  if [ -x "$candidate/server/orbfling-server" ] && [ -x "$candidate/orbfling" ]; then
    native="$candidate"; break
  fi
done
if [ -z "$native" ]; then
  echo "web-test: no native build yet: building the release preset's game and server"
  (cd "$root" && cmake --preset release >/dev/null &&
    cmake --build --preset release -j "$jobs" --target orbfling orbfling-server)
  native="$root/build/release"
fi
export ORBFLING_SERVER="${ORBFLING_SERVER:-$native/server/orbfling-server}"

unit_log="$(mktemp)"
trap 'rm -f "$unit_log"' EXIT
echo "web-test: the test suite under Node"
# The bot's runs recorded by the suite's agreement test, for the native build to play.
agreement="$build/agreement"
rm -rf "$agreement" && mkdir -p "$agreement"
set +e
ORBFLING_AGREEMENT_RUNS="$agreement" ctest --test-dir "$build" -j "$jobs" --output-on-failure 2>&1 |
  tee "$unit_log"
unit=${PIPESTATUS[0]}

echo "web-test: the browser's runs played again natively ($native)"
runs=0
native_failed=0
for run in "$agreement"/*.ofr; do
  [ -e "$run" ] || continue
  runs=$((runs + 1))
  want="$(cat "${run%.ofr}.state")"
  said="$(timeout 120 "$native/orbfling" --replay "$run" --headless 2>&1)"
  code=$?
  got="$(sed -n 's/^replay: game over after .*, state \([0-9a-f]*\)$/\1/p' <<<"$said")"
  if [ "$code" -ne 0 ] || [ "$got" != "$want" ] || grep -q "another build" <<<"$said"; then
    echo "web-test: $(basename "$run"): the browser ended on $want, natively: $said"
    native_failed=$((native_failed + 1))
  fi
done
[ "$runs" -gt 0 ] || { echo "web-test: the suite under Node recorded no run"; native_failed=1; }
echo "native: $runs runs of the browser build, $native_failed differ"

echo "web-test: the page in headless Chromium"
smoke_log="$build/smoke.log"
NODE_PATH="$node_dir/node_modules" node "$root/web/smoke-test.cjs" "$build/page" "$shots" 2>&1 |
  tee "$smoke_log"
smoke=${PIPESTATUS[0]}
set -e
echo "web-test: screenshots in $shots"
grep -E '^[0-9]+% tests passed' "$unit_log" || echo "web-test: the WebAssembly test suite gave no summary"
grep -E '^smoke: ' "$smoke_log" || echo "web-test: the smoke test gave no summary"
echo "native: $runs runs of the browser build, $native_failed differ"
[ "$unit" -eq 0 ] && [ "$smoke" -eq 0 ] && [ "$native_failed" -eq 0 ]
