#!/usr/bin/env bash
# Builds orbfling-server (release preset) and starts it on SQLite under the XDG data folder,
# listening on 127.0.0.1:8080. Options go to the server: `scripts/server.sh --listen 0.0.0.0:8080`,
# `scripts/server.sh --db postgresql://...`, `scripts/server.sh --help`.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target orbfling-server
data=${XDG_DATA_HOME:-$HOME/.local/share}/orbfling
mkdir -p "$data"
db=(--db "$data/leaderboard.db")
for arg in "$@"; do
    case "$arg" in --db | --db=*) db=() ;; esac
done
exec build/release/server/orbfling-server "${db[@]}" "$@"
