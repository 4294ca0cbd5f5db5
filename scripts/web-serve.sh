#!/usr/bin/env bash
# Builds the browser version (scripts/web-build.sh) and serves it on this machine, printing the
# address to open. Usage: scripts/web-serve.sh [PORT]   (default 8080)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/web-build.sh"
exec node "$root/web/serve.cjs" "$root/build/web/page" "${1:-8080}"
