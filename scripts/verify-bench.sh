#!/usr/bin/env bash
# Verification speed, by hand and bounded: the bot plays ORBFLING_VERIFY_RUNS runs (default 32,
# seeds 1..N), they are sent to a server on one PostgreSQL, and 1, 2 and 4 `orbfling-server
# verify` processes drain the queue. Prints, for each count, the wall time, runs a second, play
# verified per wall second and per CPU second of the verifiers (x real time), the scaling ratio
# against one verifier, and the replay bytes per minute of play. Run it inside the throwaway
# PostgreSQL:  scripts/test-postgres.sh scripts/verify-bench.sh
# Every loop is bounded in count, every wait in time; everything talks to loopback only.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${ORBFLING_VERIFY_RUNS:-32}
counts=${ORBFLING_VERIFY_COUNTS:-"1 2 4"}
[ -n "${ORBFLING_TEST_PG:-}" ] || {
    echo "verify-bench: no PostgreSQL; run it as scripts/test-postgres.sh scripts/verify-bench.sh" >&2
    exit 1
}
for tool in curl psql base64; do
    command -v $tool >/dev/null || { echo "verify-bench: $tool is missing" >&2; exit 1; }
done

cmake --preset release >/dev/null
cmake --build --preset release --target orbfling orbfling-server >/dev/null
game=build/release/orbfling
server=build/release/server/orbfling-server
work=$(mktemp -d "${TMPDIR:-/tmp}/orbfling-verify-bench-XXXXXX")
pids=()
cleanup() {
    for pid in ${pids[@]+"${pids[@]}"}; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The runs, and how long each played.
play=0
bytes=0
for seed in $(seq 1 "$runs"); do
    "$game" --headless --autoplay --seed "$seed" --record "$work/run$seed.ofr" \
        --save "$work/save$seed.db" --frames 36000 >/dev/null 2>&1
    seconds=$("$game" --replay "$work/run$seed.ofr" --headless 2>&1 |
        sed -n 's/.*(\([0-9.]*\) s of play).*/\1/p')
    [ -n "$seconds" ] || { echo "verify-bench: run $seed did not play back" >&2; exit 1; }
    play=$(echo "$play + $seconds" | bc -l)
    bytes=$((bytes + $(stat -c %s "$work/run$seed.ofr")))
done
printf 'runs: %d, %.1f s of play, %d replay bytes (%.0f bytes a minute of play)\n' \
    "$runs" "$play" "$bytes" "$(echo "$bytes * 60 / $play" | bc -l)"

separator=$([[ "$ORBFLING_TEST_PG" == *\?* ]] && echo '&' || echo '?')
one=""
for count in $counts; do
    schema="verify_bench_$count"
    PGOPTIONS=--client-min-messages=warning psql -q "$ORBFLING_TEST_PG" -c "DROP SCHEMA IF EXISTS $schema CASCADE; CREATE SCHEMA $schema" >/dev/null
    db="$ORBFLING_TEST_PG${separator}options=-csearch_path%3D$schema"
    ORBFLING_SERVER_DB="$db" "$server" --listen 127.0.0.1:0 --verifiers 0 --rate-address 0 \
        --rate-token 0 2>"$work/server.log" &
    pids+=($!)
    port=""
    for _ in $(seq 1 100); do
        port=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$work/server.log")
        [ -n "$port" ] && break
        sleep 0.1
    done
    [ -n "$port" ] || { echo "verify-bench: the server did not start" >&2; cat "$work/server.log" >&2; exit 1; }
    url="http://127.0.0.1:$port"
    token=$(curl -sf -m 5 -X POST "$url/v1/players" | sed -n 's/.*"token":"\([^"]*\)".*/\1/p')
    for seed in $(seq 1 "$runs"); do
        printf '{"level": 0, "replay": "%s"}' "$(base64 -w0 "$work/run$seed.ofr")" >"$work/body.json"
        curl -sf -m 5 -o /dev/null -H "Authorization: Bearer $token" \
            --data-binary "@$work/body.json" "$url/v1/boards/alltime/scores"
    done

    started=$(date +%s.%N)
    verifiers=()
    for i in $(seq 1 "$count"); do
        ORBFLING_SERVER_DB="$db" /usr/bin/time -f '%U %S' -o "$work/cpu$i" \
            "$server" verify --poll 0.02 --idle-exit 1 2>"$work/verify$i.log" &
        verifiers+=($!)
        pids+=($!)
    done
    # Done when nothing is queued; at most ten minutes.
    finished=""
    for _ in $(seq 1 30000); do
        depth=$(curl -sf -m 5 "$url/v1/metrics" | sed -n 's/^orbfling_verify_queue_depth \([0-9]*\)$/\1/p')
        verified=$(curl -sf -m 5 "$url/v1/metrics" |
            sed -n 's/^orbfling_verify_jobs_total{result="verified"} \([0-9]*\)$/\1/p')
        if [ "$depth" = 0 ] && [ "${verified:-0}" -ge "$runs" ]; then
            finished=$(date +%s.%N)
            break
        fi
        sleep 0.02
    done
    [ -n "$finished" ] || { echo "verify-bench: $count verifiers did not finish" >&2; exit 1; }
    for pid in "${verifiers[@]}"; do wait "$pid"; done
    cpu=0
    for i in $(seq 1 "$count"); do cpu=$(echo "$cpu + $(awk '{print $1 + $2}' "$work/cpu$i")" | bc -l); done
    wall=$(echo "$finished - $started" | bc -l)
    [ -z "$one" ] && one=$wall
    printf '%d verifier(s): %.2f s wall, %.1f runs/s, %.0fx real time (wall), %.0fx per CPU s (%.2f CPU s, idle exit included), scaling %.2f\n' \
        "$count" "$wall" "$(echo "$runs / $wall" | bc -l)" "$(echo "$play / $wall" | bc -l)" \
        "$(echo "$play / $cpu" | bc -l)" "$cpu" "$(echo "$one / $wall" | bc -l)"
    kill "${pids[0]}" 2>/dev/null || true
    wait "${pids[0]}" 2>/dev/null || true
    pids=()
done
