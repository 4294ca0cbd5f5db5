#!/usr/bin/env bash
# Measures the game's mix: seconds of seeded autoplay recorded three times over, the whole mix,
# the music alone and the effects alone (the other group's clips made 80 dB quieter, in a copy
# of the content). Prints, for each seed, the integrated loudness, true peak, sample peak,
# samples at full scale, samples within 0.01 dB of the peak (a limiter that flat-tops leaves
# many there), the largest step between two samples and the level of 1-4 kHz alone of each
# recording, and the effects' loudness over the music's; then the mean of the seeds.
#
# By default the headless game records what its mixer plays (--record-audio): frames of exactly
# 1/60 s, so a seed always gives the same sound, and faster than real time. --device records
# the real output instead: the window loop (under SDL's dummy video driver) playing into SDL's
# disk audio driver, in real time, with the run's timing as the machine gives it.
#
# Usage: scripts/loudness.sh [--device] [--seconds N] [--seeds "1 2 3"] [--content DIR]
#                            [--build DIR]      (default: 60 s, seed 1, content/, build/release)
# Needs sox, ffmpeg and python3 (scripts/install-deps.sh --sound).
set -euo pipefail
cd "$(dirname "$0")/.."
device=false
seconds=60
seeds=1
content=content
build=build/release
while [ $# -gt 0 ]; do
    case "$1" in
        --device) device=true ;;
        --seconds) seconds=$2; shift ;;
        --seeds) seeds=$2; shift ;;
        --content) content=$2; shift ;;
        --build) build=$2; shift ;;
        *) echo "loudness: unknown option $1 (see the top of $0)" >&2; exit 2 ;;
    esac
    shift
done
game="$build/orbfling"
[ -x "$game" ] || { echo "loudness: no game at $game (build the release preset first)" >&2; exit 1; }
for tool in sox ffmpeg python3; do
    command -v "$tool" >/dev/null ||
        { echo "loudness: $tool is needed (scripts/install-deps.sh --sound)" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A copy of the content in which one group of sounds is all but silent: the music ("music"
# recipes) or the effects ("synth" recipes).
quiet_copy() {
    local dir=$1 group=$2
    cp -r "$content" "$dir"
    python3 - "$dir/sounds.json" "$group" <<'EOF'
import json, sys
path, group = sys.argv[1], sys.argv[2]
with open(path) as f:
    sounds = json.load(f)
for entry in sounds["Sounds"]:
    if group in entry:
        entry[group]["level"] *= 1e-4
with open(path, "w") as f:
    json.dump(sounds, f)
EOF
}

record() {
    local name=$1 from=$2 seed=$3
    local out="$tmp/$name-$seed"
    if $device; then
        # The window loop plays at the real clock and the disk driver writes at the real rate
        # (mono 32-bit floats); the game commits and exits on SIGINT.
        local status=0
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out.raw" \
            timeout -s INT "$seconds" "$game" --autoplay --seed "$seed" --content "$from" \
            --save "$out.db" >"$out.log" 2>&1 || status=$?
        # 124 is timeout's own: the run lasted its seconds. Anything else ended it early (a
        # crash, an exit of its own), and a partial recording would be measured as if whole.
        if [ "$status" -ne 124 ]; then
            echo "loudness: the $name run of seed $seed ended with status $status before its" \
                "$seconds s" >&2
            cat "$out.log" >&2
            exit 1
        fi
        sox -q -t raw -r 44100 -e floating-point -b 32 -c 1 "$out.raw" "$out.wav"
    else
        "$game" --headless --autoplay --seed "$seed" --content "$from" --save "$out.db" \
            --frames "$((seconds * 60))" --record-audio "$out.wav" >"$out.log" 2>&1 ||
            { cat "$out.log" >&2; exit 1; }
    fi
}

# Prints one line of figures and appends "name lufs" to the seed's list.
measure() {
    local name=$1 seed=$2 wav="$tmp/$1-$2.wav"
    local ebu band
    ebu=$(ffmpeg -hide_banner -nostats -i "$wav" -af ebur128=peak=true -f null - 2>&1)
    # The upper mids, where a harsh effect stands out: the RMS level of 1-4 kHz alone.
    band=$(sox "$wav" -n sinc 1000-4000 stats 2>&1 | awk '/^RMS lev dB/ { print $4 }')
    python3 - "$wav" "$name" "$ebu" "$tmp/figures-$seed" "$band" <<'EOF'
import array, re, sys, wave
path, name, ebu, figures, band = sys.argv[1:]
summary = ebu[ebu.rfind("Summary:"):]
lufs = float(re.search(r"I:\s+(-?[\d.]+) LUFS", summary).group(1))
true_peak = re.search(r"Peak:\s+(-?[\d.]+|-inf) dBFS", summary).group(1)
with open(path, "rb") as f:
    data = f.read()
# The samples follow the data chunk's header, whoever wrote the file.
at = data.find(b"data") + 8
s = array.array("f")
s.frombytes(data[at:at + (len(data) - at) // 4 * 4])
peak = max((abs(x) for x in s), default=0.0)
full = sum(1 for x in s if abs(x) >= 0.999)
# A limiter that clips flat holds many samples on its ceiling: those within 0.01 dB of the peak.
at_peak = sum(1 for x in s if abs(x) >= peak * 0.99885) if peak > 0 else 0
step, where, prev = 0.0, 0, (s[0] if s else 0.0)
for i, x in enumerate(s):
    if abs(x - prev) > step:
        step, where = abs(x - prev), i
    prev = x
import math
peak_db = 20 * math.log10(peak) if peak > 0 else float("-inf")
print(f"  {name:8} {lufs:6.1f} LUFS  true peak {float(true_peak):5.1f} dBTP  peak {peak_db:5.1f} dBFS"
      f"  at full scale {full}  within 0.01 dB of the peak {at_peak}"
      f"  largest step {step:.3f} at {where / 44100:.2f} s  1-4 kHz {float(band):5.1f} dB RMS")
with open(figures, "a") as f:
    f.write(f"{name} {lufs}\n")
    f.write(f"{name}-band {band}\n")
EOF
}

quiet_copy "$tmp/music-content" synth
quiet_copy "$tmp/effects-content" music
how="headless, --record-audio"
$device && how="the window loop into SDL's disk driver"
echo "loudness: $seconds s of autoplay ($how), $game, content $content"
for seed in $seeds; do
    record mix "$content" "$seed" &
    pids=($!)
    record music "$tmp/music-content" "$seed" &
    pids+=($!)
    record effects "$tmp/effects-content" "$seed" &
    pids+=($!)
    # Each recording is waited for by itself: a plain wait would pass over one that failed.
    failed=0
    for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
    [ "$failed" -eq 0 ] || exit 1
    echo "seed $seed"
    for name in mix music effects; do measure "$name" "$seed"; done
done
python3 - "$tmp" $seeds <<'EOF'
import sys
tmp, seeds = sys.argv[1], sys.argv[2:]
runs = []
for seed in seeds:
    with open(f"{tmp}/figures-{seed}") as f:
        runs.append(dict((k, float(v)) for k, v in (line.split() for line in f)))
for r, seed in zip(runs, seeds):
    print(f"seed {seed}: mix {r['mix']:.1f} LUFS, effects over music {r['effects'] - r['music']:+.1f} dB")
mean = lambda key: sum(r[key] for r in runs) / len(runs)
print(f"mean of {len(runs)}: mix {mean('mix'):.1f} LUFS, music {mean('music'):.1f}, "
      f"effects {mean('effects'):.1f}, effects over music {mean('effects') - mean('music'):+.1f} dB, "
      f"in 1-4 kHz {mean('effects-band') - mean('music-band'):+.1f} dB")
EOF
