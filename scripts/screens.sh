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
    "homing|100|--seed 3 --autoplay"
    "flight|215|--seed 3 --autoplay"
    "drift|240|--seed 3 --autoplay"
    "level up|1044|--seed 6 --autoplay|--frames 1300 --input $out/input/upgrades.txt"
    "death|92|--seed 1 --input $out/input/death.txt"
    "board|241|--seed 1 --input $out/input/death.txt"
    "next run|325|--seed 3 --autoplay"
    "tall phone|40|--seed 1 --size 390x844"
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
montage -label '%t' "${names[@]}" -tile 3x -geometry 270x480+6+6 -background '#15161c' \
    "$out/sheet.png"
echo "screens: $out/sheet.png from ${#names[@]} states"
