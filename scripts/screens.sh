#!/usr/bin/env bash
# Regenerates docs/screens/: one screenshot per state of the game (540x960, seeded, each with
# a fresh save) and the contact sheet of them all. Usage: scripts/screens.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
game="$build/orbfling"
out=docs/screens
[ -x "$game" ] || { echo "screens: no game at $game (build the release preset first)" >&2; exit 1; }
command -v montage >/dev/null || { echo "screens: montage (ImageMagick) is needed" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# name, frames, then the game's own arguments.
shots=(
    "start|40|--seed 1"
    "aim|62|--seed 1 --input $out/input/aim.txt"
    "burst|690|--seed 3 --autoplay"
    "homing|775|--seed 3 --autoplay"
    "flight|825|--seed 3 --autoplay"
    "drift|238|--seed 3 --autoplay"
    "death|92|--seed 1 --input $out/input/death.txt"
    "board|241|--seed 1 --input $out/input/death.txt"
    "next run|318|--seed 3 --autoplay"
)
names=()
for shot in "${shots[@]}"; do
    IFS='|' read -r name frames args <<<"$shot"
    # shellcheck disable=SC2086
    "$game" --screenshot "$tmp/${name// /-}.png" --frames "$frames" --save "$tmp/$name.db" $args
    names+=("$tmp/${name// /-}.png")
done
montage -label '%t' "${names[@]}" -tile 3x -geometry 270x480+6+6 -background '#15161c' \
    "$out/sheet.png"
echo "screens: $out/sheet.png from ${#names[@]} states"
