#!/usr/bin/env bash
# Regenerates docs/screens/: one screenshot per state of the game (540x960 but for the tall
# phone, seeded, each with a fresh save) and the contact sheet of them all. Usage: scripts/screens.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
game="$build/orbfling"
out=docs/screens
[ -x "$game" ] || { echo "screens: no game at $game (build the release preset first)" >&2; exit 1; }
command -v montage >/dev/null || { echo "screens: montage (ImageMagick) is needed" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# name, frames, the game's own arguments, and optionally those of a headless session that
# plays first on the same save (to buy upgrades, say).
shots=(
    "start|40|--seed 1"
    "aim|62|--seed 1 --input $out/input/aim.txt"
    "burst|70|--seed 3 --autoplay"
    "hit pop-up|74|--seed 3 --autoplay"
    "homing|100|--seed 3 --autoplay"
    "flight|215|--seed 3 --autoplay"
    "drift|240|--seed 3 --autoplay"
    "level up|1362|--seed 9 --autoplay --autoplay-skilled|--frames 1300 --input $out/input/upgrades.txt"
    "gadgets|150|--seed 3 --autoplay|--frames 760 --input $out/input/gadgets.txt"
    "death|92|--seed 1 --input $out/input/death.txt"
    "death beat|104|--seed 1 --input $out/input/death.txt"
    "death fade|120|--seed 1 --input $out/input/death.txt"
    "board|241|--seed 1 --input $out/input/death.txt"
    "new best|3165|--seed 2 --autoplay --autoplay-skilled|--frames 1300 --input $out/input/upgrades.txt"
    "next run|490|--seed 3 --autoplay"
    "store highlight|120|--seed 1 --input $out/input/store-highlight.txt"
    "store purchase|93|--seed 1 --input $out/input/store-buy.txt"
    "store refusal|100|--seed 1 --input $out/input/store-refuse.txt"
    "style locked|120|--seed 1 --input $out/input/style.txt"
    "settings low|80|--seed 1 --input $out/input/settings-low.txt"
    "settings high|80|--seed 1 --input $out/input/settings-high.txt"
    "ranks empty|45|--seed 1 --input $out/input/ranks.txt"
    "tall phone|40|--seed 1 --size 390x844"
    "tablet|40|--seed 1 --size 768x1024"
    "desktop|40|--seed 1 --size 1280x720"
)
names=()
for shot in "${shots[@]}"; do
    IFS='|' read -r name frames args before <<<"$shot"
    save="$tmp/${name// /-}.db"
    # shellcheck disable=SC2086
    [ -z "$before" ] || "$game" --headless --save "$save" $before
    # shellcheck disable=SC2086
    "$game" --screenshot "$tmp/${name// /-}.png" --frames "$frames" --save "$save" $args
    names+=("$tmp/${name// /-}.png")
done
# The game online: the daily run, the name field, and the Ranks screen in each of its states,
# these last against a stand-in server on loopback (scripts/screens-board-server.py: its mode
# says how it answers; "down" has no server at all, so the silent sign-in fails).
online=(
    "daily button|40||"
    "daily run|60||--input $out/input/daily.txt"
    "todays best|420|filled|--input $out/input/daily-best.txt"
    "name field|70||--input $out/input/name-field.txt"
    "ranks loading|120|slow|--input $out/input/ranks-open.txt"
    "ranks own rank|120|filled|--input $out/input/ranks-open.txt"
    "ranks offline|170|flaky|--input $out/input/ranks-offline.txt"
    "ranks error|120|error|--input $out/input/ranks-open.txt"
    "ranks signed out|360|down|--input $out/input/ranks-signed-out.txt"
)
for shot in "${online[@]}"; do
    IFS='|' read -r name frames mode args <<<"$shot"
    save="$tmp/${name// /-}.db"
    server=()
    pid=
    if [ "$mode" = down ]; then
        server=(--server http://127.0.0.1:9)
    elif [ -n "$mode" ]; then
        python3 scripts/screens-board-server.py "$mode" "$tmp/port" &
        pid=$!
        for _ in $(seq 50); do [ -s "$tmp/port" ] && break; sleep 0.1; done
        server=(--server "http://127.0.0.1:$(cat "$tmp/port")")
    fi
    # shellcheck disable=SC2086
    "$game" --screenshot "$tmp/${name// /-}.png" --frames "$frames" --save "$save" --seed 1 \
        "${server[@]}" $args
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
    rm -f "$tmp/port"
    names+=("$tmp/${name// /-}.png")
done
montage -font DejaVu-Sans -label '%t' "${names[@]}" -tile 5x -geometry 270x480+6+6 -background '#15161c' -fill '#c8cde0' \
    -depth 8 "$out/sheet.png"
echo "screens: $out/sheet.png from ${#names[@]} states"
