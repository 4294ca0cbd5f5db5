#!/usr/bin/env bash
# Measures the earning curve: a fresh save played run after run by the bot (--autoplay, one run
# per process, as with no display), with the balance after each run; over several such series
# (run r of series k has seed 1000 k + r), the mean of their balances. The bot buys nothing, so
# the balance is what a player would have earned by then with no upgrade bought; against it the
# content's prices: the run by which each item, bought cheapest first, is paid for.
#
# Usage: scripts/earning-curve.sh [--runs N] [--series N] [--skilled] [--content DIR]
#                                 [--build DIR]
#        (default: 50 runs, 3 series, the default bot, content/, build/release); --skilled plays
#        the bot that stands in for a player who has learned the game (--autoplay-skilled).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=50
series=3
skilled=false
content=content
build=build/release
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs=$2; shift ;;
        --series) series=$2; shift ;;
        --skilled) skilled=true ;;
        --content) content=$2; shift ;;
        --build) build=$2; shift ;;
        *) echo "earning-curve: unknown option $1 (see the top of $0)" >&2; exit 2 ;;
    esac
    shift
done
game="$build/orbfling"
[ -x "$game" ] || { echo "earning-curve: no game at $game (build the release preset first)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
botargs=()
bot=default
if $skilled; then botargs=(--autoplay-skilled); bot=skilled; fi

# With no display the game plays one autoplay run and says what the run earned. The series
# play side by side, each on its own save.
for k in $(seq 1 "$series"); do
    for run in $(seq 1 "$runs"); do
        out="$tmp/run-$k-$run"
        env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
            timeout 600 "$game" --autoplay ${botargs[@]+"${botargs[@]}"} \
            --seed "$((1000 * k + run))" --content "$content" --save "$tmp/save-$k.db" \
            >"$out.txt" 2>"$out.err" ||
            { cat "$out.err" >&2; echo "earning-curve: series $k run $run failed" >&2; exit 1; }
    done &
done
wait
for k in $(seq 1 "$series"); do
    [ -f "$tmp/run-$k-$runs.txt" ] || { echo "earning-curve: series $k did not finish" >&2; exit 1; }
done

python3 - "$tmp" "$runs" "$series" "$content" "$bot" <<'EOF'
import json, re, sys
tmp, runs, series, content, bot = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5]
pattern = re.compile(r"level (\d+) \(best\), (\d+) orbs hit, \$(-?[\d.]+) earned, balance \$(-?[\d.]+)")
rows = []  # per run: mean best level, orbs, earned and balance; runs with no game over
for run in range(1, runs + 1):
    got = []
    for k in range(1, series + 1):
        text = open(f"{tmp}/run-{k}-{run}.txt").read()
        m = pattern.search(text)
        if not m:
            sys.exit(f"earning-curve: series {k} run {run} printed no summary:\n{text}")
        got.append((int(m.group(1)), int(m.group(2)), float(m.group(3)), float(m.group(4)),
                    "run over" not in text))
    mean = lambda i: sum(g[i] for g in got) / len(got)
    rows.append((run, mean(0), mean(1), mean(2), mean(3), sum(g[4] for g in got)))

# Everything the store sells, cheapest first: colours, each upgrade's levels (the price doubles
# at each level), gadgets.
items = []
for c in json.load(open(f"{content}/colours.json"))["ShopItems"]:
    if c["cost"] > 0:
        items.append((float(c["cost"]), "colour " + c["ItemName"]))
for u in json.load(open(f"{content}/upgrades.json"))["Upgrade"]:
    price = float(u["StartingPirce"])
    for level in range(1, u["upgradeAmount"] + 1):
        items.append((price, f"upgrade {u['UpgradeName']} {level}"))
        price *= 2
for g in json.load(open(f"{content}/gadgets.json"))["MoreFunitems"]:
    items.append((float(g["StartingPirce"]), "gadget " + g["ItemName"]))
items.sort()

print(f"earning curve: {runs} runs, mean of {series} series, bot {bot}, content {content}")
print("run  best level  orbs  earned   balance")
for run, level, orbs, earned, balance, unfinished in rows:
    note = f"  ({unfinished} with no game over)" if unfinished else ""
    print(f"{run:3}  {level:10.1f}  {orbs:4.1f}  {earned:6.2f}  {balance:8.2f}{note}")
print(f"mean earned a run: {sum(r[3] for r in rows) / len(rows):.2f}")

# Bought one by one, cheapest first, as soon as the mean balance covers the next.
print("run  bought (cheapest first, balance spent)")
spent, at, firsts = 0.0, 0, []
for run, _, _, _, balance, _ in rows:
    bought = []
    while at < len(items) and balance - spent >= items[at][0]:
        spent += items[at][0]
        bought.append(f"{items[at][1]} ${items[at][0]:g}")
        at += 1
    if bought:
        firsts.append(run)
        print(f"{run:3}  " + ", ".join(bought))
cheapest_colour = min(p for p, n in items if n.startswith("colour "))
first = next((r[0] for r in rows if r[4] >= cheapest_colour), None)
print(f"first colour affordable after run {first}")
print(f"runs between purchases through run 30: {[b - a for a, b in zip(firsts, firsts[1:]) if b <= 30]}")
EOF
