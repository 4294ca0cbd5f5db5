#!/usr/bin/env bash
# Tests the browser build: the engine's test suite under Node on the WebAssembly build (ctest),
# then the page's smoke test in headless Chromium as a phone with touch, against a local
# orbfling-server (the native build's, or $ORBFLING_SERVER). Builds first (an up-to-date build
# costs seconds); ends with the two runners' summary lines.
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

unit_log="$(mktemp)"
trap 'rm -f "$unit_log"' EXIT
echo "web-test: the test suite under Node"
set +e
ctest --test-dir "$build" -j "$jobs" --output-on-failure 2>&1 | tee "$unit_log"
unit=${PIPESTATUS[0]}
echo "web-test: the page in headless Chromium"
smoke_log="$build/smoke.log"
# The games server the page plays against: the native build's (scripts/test.sh makes it).
if [ -z "${ORBFLING_SERVER:-}" ]; then
  for candidate in "$root/build/debug/server/orbfling-server" "$root/build/release/server/orbfling-server"; do
    if [ -x "$candidate" ]; then export ORBFLING_SERVER="$candidate"; break; fi
  done
fi
NODE_PATH="$node_dir/node_modules" node "$root/web/smoke-test.cjs" "$build/page" "$shots" 2>&1 |
  tee "$smoke_log"
smoke=${PIPESTATUS[0]}
set -e
echo "web-test: screenshots in $shots"
grep -E '^[0-9]+% tests passed' "$unit_log" || echo "web-test: the WebAssembly test suite gave no summary"
grep -E '^smoke: ' "$smoke_log" || echo "web-test: the smoke test gave no summary"
[ "$unit" -eq 0 ] && [ "$smoke" -eq 0 ]
