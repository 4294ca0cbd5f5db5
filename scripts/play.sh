#!/usr/bin/env bash
# Installs what is missing, builds the release preset and plays. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target orbfling
exec ./build/release/orbfling "$@"
