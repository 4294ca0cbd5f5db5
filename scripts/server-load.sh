#!/usr/bin/env bash
# A bounded load run of orbfling-server on loopback, with wrk: top?limit=10 and score
# submissions on SQLite, then, when ORBFLING_TEST_PG names a PostgreSQL (run it as
# `scripts/test-postgres.sh scripts/server-load.sh`), on PostgreSQL, and one against two server
# processes behind HAProxy on that one PostgreSQL. The server is pinned to two cores
# (ORBFLING_LOAD_CORES, default 0,1) and wrk to others (ORBFLING_LOAD_WRK_CORES, default 2-5).
# Every step is bounded: each wrk run lasts ORBFLING_LOAD_SECONDS (default 10), curl loops have
# a count and a timeout per call. Prints one line of figures per run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${ORBFLING_LOAD_SECONDS:-10}
cores=${ORBFLING_LOAD_CORES:-0,1}
wrk_cores=${ORBFLING_LOAD_WRK_CORES:-2-5}
players=${ORBFLING_LOAD_PLAYERS:-100000}
for tool in wrk curl taskset haproxy; do
    command -v $tool >/dev/null || { echo "server-load: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

cmake --preset release >/dev/null
cmake --build --preset release --target orbfling-server ServerRankBench >/dev/null
server=$root/build/release/server/orbfling-server
work=$(mktemp -d "${TMPDIR:-/tmp}/orbfling-load-XXXXXX")
pids=()
cleanup() {
    for pid in ${pids[@]+"${pids[@]}"}; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# start_server NAME PORT CORES THREADS DB: in the background, waiting up to 20 s for it to listen.
start_server() {
    local name=$1 port=$2 on=$3 threads=$4 db=$5 i
    taskset -c "$on" "$server" --listen "127.0.0.1:$port" --db "$db" --threads "$threads" \
        --rate-address 0 --rate-token 0 --trust-forwarded-for --verifiers 0 2>"$work/$name.log" &
    pids+=($!)
    for i in $(seq 200); do
        grep -q "listening on" "$work/$name.log" && return 0
        sleep 0.1
    done
    echo "server-load: $name did not start:" >&2
    cat "$work/$name.log" >&2
    return 1
}

# The players the submissions come from, and wrk's script that sends them.
make_submitter() {
    local port=$1 i token
    : >"$work/tokens.lua"
    for i in $(seq 200); do
        token=$(curl -s -m 5 -X POST "http://127.0.0.1:$port/v1/players" |
            sed -n 's/.*"token":"\([^"]*\)".*/\1/p')
        [ -n "$token" ] && echo "  \"$token\"," >>"$work/tokens.lua"
    done
    cat >"$work/submit.lua" <<LUA
tokens = {
$(cat "$work/tokens.lua")
}
counter = 0
run = os.time() % 100000000
request = function()
    counter = counter + 1
    local token = tokens[(counter % #tokens) + 1]
    -- Each submission a run of its own (sixteen digits are base64 for twelve bytes), so each
    -- is a real write into the verification queue; no verifier runs beside.
    return wrk.format("POST", "/v1/boards/alltime/scores",
        { ["Authorization"] = "Bearer " .. token, ["Content-Type"] = "application/json" },
        string.format('{"level": 1, "replay": "%08d%08d"}', run, counter))
end
LUA
}

# run_wrk LABEL URL [wrk options]: prints requests/s, p50, p99 and non-2xx answers.
run_wrk() {
    local label=$1 url=$2
    shift 2
    local out
    out=$(taskset -c "$wrk_cores" timeout $((seconds + 30)) wrk -d "${seconds}s" --latency "$@" "$url")
    printf '%-44s %10s req/s   p50 %8s   p99 %8s   %s\n' "$label" \
        "$(awk '/^Requests\/sec/ {print $2}' <<<"$out")" \
        "$(awk '$1 == "50%" {print $2}' <<<"$out")" \
        "$(awk '$1 == "99%" {print $2}' <<<"$out")" \
        "$(awk '/Non-2xx/ {print "non-2xx " $NF}' <<<"$out")"
}

measure() {
    local label=$1 port=$2
    make_submitter "$port"
    run_wrk "$label top?limit=10" "http://127.0.0.1:$port/v1/boards/alltime/top?limit=10" -t2 -c32
    run_wrk "$label submissions" "http://127.0.0.1:$port/" -t1 -c16 -s "$work/submit.lua"
}

echo "server-load: $players players on the board, ${seconds} s per run, server on cores $cores, wrk on $wrk_cores"

# [SECTION] SQLite
build/release/server/ServerRankBench --db "$work/lb.db" --players "$players" --fill-only >/dev/null
start_server sqlite 18090 "$cores" 8 "$work/lb.db"
measure "SQLite, 1 process, 8 threads:" 18090
kill "${pids[-1]}"

# [SECTION] PostgreSQL, alone and behind HAProxy
if [ -z "${ORBFLING_TEST_PG:-}" ]; then
    echo "server-load: no ORBFLING_TEST_PG: the PostgreSQL runs are skipped (scripts/test-postgres.sh scripts/server-load.sh)"
    exit 0
fi
schema=load_$$
psql -q "$ORBFLING_TEST_PG" -c "CREATE SCHEMA $schema" >/dev/null
pg="$ORBFLING_TEST_PG&options=-csearch_path%3D$schema"
build/release/server/ServerRankBench --db "$pg" --players "$players" --fill-only >/dev/null
start_server pg 18091 "$cores" 2 "$pg"
measure "PostgreSQL, 1 process, 2 threads:" 18091
kill "${pids[-1]}"

# One core per server process, so the second process brings a core of its own.
first=${cores%%,*}
second=${cores##*,}
start_server pg-a 18092 "$first" 1 "$pg"
start_server pg-b 18093 "$second" 1 "$pg"
for backends in 1 2; do
    {
        echo "global"
        echo "    maxconn 4096"
        echo "defaults"
        echo "    mode http"
        echo "    timeout connect 2s"
        echo "    timeout client 15s"
        echo "    timeout server 15s"
        echo "    option http-keep-alive"
        echo "frontend leaderboard"
        echo "    bind 127.0.0.1:18094"
        echo "    option forwardfor"
        echo "    default_backend orbfling"
        echo "backend orbfling"
        echo "    balance roundrobin"
        echo "    server a 127.0.0.1:18092"
        [ $backends -eq 2 ] && echo "    server b 127.0.0.1:18093"
    } >"$work/haproxy.cfg"
    taskset -c "$wrk_cores" haproxy -f "$work/haproxy.cfg" -db >"$work/haproxy.log" 2>&1 &
    proxy=$!
    pids+=($proxy)
    sleep 0.5
    measure "HAProxy, $backends process(es) x 1 thread, PostgreSQL:" 18094
    kill $proxy
    wait $proxy 2>/dev/null || true
done
