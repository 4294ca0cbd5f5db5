#!/usr/bin/env bash
# The reliability suite: the game under a hostile environment, in five parts.
#   tests    the tests that kill the game at every disk write and every commit of each operation,
#            read back damaged saves and bad values, lock the save, and replay the fuzz corpora
#            (ctest, sanitizer build)
#   disk     a full disk (a small tmpfs) and a read-only mount, at start-up and during a
#            session, and a save locked by another program at start-up and mid-run (needs
#            `unshare` for the mounts; said and skipped without it)
#   fuzz     each libFuzzer target for a while from a copy of its corpus (needs clang); an input
#            that breaks a rule is kept in build/fuzz/findings/
#   soak     autoplay runs (scene reloads) under ASan and UBSan, then the release build's
#            resident memory sampled over a long session: flat within 2 MB
#   content  each content file mutated one value at a time (scripts/content-mutate.py) and run
#            through the sanitizer build: refused with its line or played, never a crash; what
#            was accepted is listed in build/reliability/content-accepted.txt
# `scripts/reliability.sh` (or `--long`) is the long form (10,000 soak runs, minutes of fuzzing
# per target);
# `--ci` the bounded form CI runs (a few minutes). Names after the options run only those
# parts: `scripts/reliability.sh --ci disk soak`. ORBFLING_JOBS caps build jobs (default 2).
# Every part runs even when an earlier one fails; the last lines are each runner's summary,
# and the exit code says whether all passed.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

ci=0
parts=()
for arg in "$@"; do
    case "$arg" in
        --ci) ci=1 ;;
        --long) ci=0 ;;
        tests | disk | fuzz | soak | content) parts+=("$arg") ;;
        *)
            echo "usage: scripts/reliability.sh [--ci | --long] [tests] [disk] [fuzz] [soak] [content]" >&2
            exit 2
            ;;
    esac
done
[ ${#parts[@]} -eq 0 ] && parts=(tests disk fuzz soak content)
jobs=${ORBFLING_JOBS:-2}

if [ $ci -eq 1 ]; then
    soak_runs=200 fuzz_seconds=20 rss_frames=180000 mutations=10
else
    soak_runs=10000 fuzz_seconds=300 rss_frames=3600000 mutations=2000
fi

summaries=()
failed=()
note() { printf 'reliability: %s\n' "$*"; }
summary() {
    summaries+=("$1")
    note "$1"
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/orbfling-reliability-XXXXXX")
# The fuzzers' scratch files, in memory where the machine has it (see part_fuzz).
fuzz_tmp=
trap 'rm -rf "$scratch" ${fuzz_tmp:+"$fuzz_tmp"}' EXIT

debug_build() {
    cmake --preset debug >/dev/null && cmake --build --preset debug -j "$jobs" >/dev/null
}
game=build/debug/orbfling

# [SECTION] tests

part_tests() {
    debug_build || return 1
    local log=$scratch/ctest.log
    ctest --preset debug -j "$jobs" \
        -R 'KillDuringSave|ActionCrash|BadSaveValues|SqliteStore|FuzzCorpus|FileWriter|InputScript|StateDump|ContentFile|Session|TimeManager|Time\.' \
        >"$log" 2>&1
    local rc=$?
    [ $rc -ne 0 ] && tail -40 "$log"
    summary "tests: $(grep -E 'tests passed' "$log" | tail -1)"
    return $rc
}

# [SECTION] disk: full, read-only, locked

# A save with progress in it, made by the game itself, then raised to known values.
make_save() {
    local save=$1
    "$root/$game" --headless --frames 5 --save "$save" >/dev/null 2>&1 || return 1
    sqlite3 "$save" "INSERT OR REPLACE INTO kv VALUES ('Currency', 1, 100000.0), ('Level', 0, 9);"
}

# "Currency Level" as the save holds them, or "unreadable".
read_save() {
    sqlite3 -readonly "$1" "SELECT (SELECT value FROM kv WHERE key = 'Currency') || ' ' ||
        (SELECT value FROM kv WHERE key = 'Level');" 2>/dev/null || echo unreadable
}

# The checks that need mounts, run inside a private mount namespace.
disk_in_namespace() {
    set -u
    local dir=$1 bin=$2 pass=0 fail=0 rc
    check() { if eval "$2"; then pass=$((pass + 1)); else fail=$((fail + 1)); echo "disk: FAILED: $1"; fi; }
    mount -t tmpfs -o size=512k orbfling-full "$dir" || { echo "disk: no tmpfs mount"; return 1; }

    # Full at start-up: the existing save stays as it was and the game still plays.
    make_save "$dir/s.db"
    local before
    before=$(read_save "$dir/s.db")
    dd if=/dev/zero of="$dir/filler" bs=4k >/dev/null 2>&1
    "$bin" --headless --autoplay --frames 1200 --save "$dir/s.db" >"$dir/../full-out.txt" 2>&1
    rc=$?
    check "a full disk at start-up still plays" '[ $rc -eq 0 ]'
    check "a full disk at start-up keeps the save" '[ "$(read_save "$dir/s.db")" = "$before" ]'
    rm -f "$dir/filler"
    "$bin" --headless --autoplay --frames 1200 --save "$dir/s.db" >/dev/null 2>&1
    check "writable again, the save takes the session" \
        '[ "$(sqlite3 "$dir/s.db" "SELECT value FROM kv WHERE key = '"'Deaths'"'")" -ge 1 ]'

    # Full during a session: nothing already saved is lost, and the save opens afterwards.
    "$bin" --headless --autoplay --frames 0 --save "$dir/s.db" >/dev/null 2>&1 &
    local pid=$!
    sleep 1
    dd if=/dev/zero of="$dir/filler" bs=4k >/dev/null 2>&1
    sleep 2
    rm -f "$dir/filler"
    sleep 1
    kill -TERM $pid
    wait $pid
    rc=$?
    check "a disk full mid-session ends cleanly" '[ $rc -eq 0 ]'
    check "a disk full mid-session keeps the save readable" '[ "$(read_save "$dir/s.db")" != unreadable ]'
    check "a disk full mid-session loses no money" \
        '[ "$(sqlite3 "$dir/s.db" "SELECT value >= 100000 FROM kv WHERE key = '"'Currency'"'")" = 1 ]'
    check "nothing was set aside as damaged" '! ls "$dir" | grep -q damaged'

    # Read-only at start-up and during a session.
    before=$(read_save "$dir/s.db")
    mount -o remount,ro "$dir"
    "$bin" --headless --autoplay --frames 1200 --save "$dir/s.db" >"$dir/../ro-out.txt" 2>&1
    rc=$?
    check "a read-only folder still plays" '[ $rc -eq 0 ]'
    check "a read-only folder says so" 'grep -q "Store: " "$dir/../ro-out.txt"'
    mount -o remount,rw "$dir"
    check "a read-only folder keeps the save" '[ "$(read_save "$dir/s.db")" = "$before" ]'
    "$bin" --headless --autoplay --frames 0 --save "$dir/s.db" >/dev/null 2>&1 &
    pid=$!
    sleep 1
    mount -o remount,ro "$dir"
    sleep 2
    mount -o remount,rw "$dir"
    sleep 1
    kill -TERM $pid
    wait $pid
    rc=$?
    check "read-only mid-session ends cleanly" '[ $rc -eq 0 ]'
    check "read-only mid-session, the save still opens" '[ "$(read_save "$dir/s.db")" != unreadable ]'
    check "read-only mid-session, no money lost" \
        '[ "$(sqlite3 "$dir/s.db" "SELECT value >= 100000 FROM kv WHERE key = '"'Currency'"'")" = 1 ]'
    umount "$dir"
    echo "disk: mounts: $pass passed, $fail failed"
    [ $fail -eq 0 ]
}

# The leaderboard server on SQLite with its disk filled while it runs: writes are refused 503
# with a message, reads go on, every run it answered is in the file, which stays sound and takes
# writes again once there is room. No verifier runs: the runs wait in the queue, which is what
# the disk holds.
server_disk_in_namespace() {
    set -u
    local dir=$1 bin=$2 pass=0 fail=0
    check() { if eval "$2"; then pass=$((pass + 1)); else fail=$((fail + 1)); echo "disk: FAILED: $1"; fi; }
    mount -t tmpfs -o size=1m orbfling-server-full "$dir" || { echo "disk: no tmpfs mount"; return 1; }
    local log=$dir/../server-full.log port= token level acked=0 full=0 answer i
    start_server() {
        "$bin" --listen 127.0.0.1:0 --db "$dir/lb.db" --rate-address 0 --rate-token 0 \
            --verifiers 0 2>"$log" &
        server=$!
        for i in $(seq 300); do
            port=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$log")
            [ -n "$port" ] && return 0
            sleep 0.1
        done
        return 1
    }
    call() { curl -s -m 10 -o "$dir/../answer" -w '%{http_code}' "$@"; }
    # A run claiming `level`, with bytes of its own so that none is a resubmission.
    run() { printf '{"level": %d, "replay": "%s"}' "$1" "$(printf 'run %08d' "$1" | base64 -w0)"; }
    start_server || { echo "disk: FAILED: the server did not start"; return 1; }
    call -X POST "http://127.0.0.1:$port/v1/players" >/dev/null
    token=$(sed -n 's/.*"token":"\([^"]*\)".*/\1/p' "$dir/../answer")
    [ "$(call -X POST -H "Authorization: Bearer $token" -d "$(run 1)" \
        "http://127.0.0.1:$port/v1/boards/alltime/scores")" = 202 ] && acked=1
    dd if=/dev/zero of="$dir/filler" bs=4k >/dev/null 2>&1
    for level in $(seq 2 400); do
        answer=$(call -X POST -H "Authorization: Bearer $token" -d "$(run "$level")" \
            "http://127.0.0.1:$port/v1/boards/alltime/scores")
        if [ "$answer" = 202 ]; then
            acked=$level
        elif [ "$answer" = 503 ] && grep -q storage_full "$dir/../answer"; then
            full=$((full + 1))
            [ $full -ge 5 ] && break
        else
            echo "disk: unexpected answer $answer: $(cat "$dir/../answer")"
            break
        fi
        # More players, so the file needs new pages and meets the full disk soon.
        call -X POST "http://127.0.0.1:$port/v1/players" >/dev/null
    done
    check "a full disk is answered 503 storage_full" '[ $full -ge 1 ]'
    check "reads go on while the disk is full" \
        '[ "$(call "http://127.0.0.1:$port/v1/boards/alltime/top")" = 200 ]'
    kill -TERM $server
    wait $server
    rm -f "$dir/filler"
    check "the file is sound after the full disk" \
        '[ "$(sqlite3 "$dir/lb.db" "PRAGMA integrity_check")" = ok ]'
    check "every answered run is in the file ($acked)" \
        '[ "$(sqlite3 "$dir/lb.db" "SELECT MAX(claimed) FROM submissions")" = "$acked" ]'
    start_server || { echo "disk: FAILED: the server did not start again"; return 1; }
    check "with room again, runs are taken" \
        '[ "$(call -X POST -H "Authorization: Bearer $token" -d "$(run 1000)" \
            "http://127.0.0.1:$port/v1/boards/alltime/scores")" = 202 ]'
    kill -TERM $server
    wait $server
    umount "$dir"
    echo "disk: server mounts: $pass passed, $fail failed"
    [ $fail -eq 0 ]
}

part_disk() {
    debug_build || return 1
    local pass=0 fail=0 out
    check() { if eval "$2"; then pass=$((pass + 1)); else fail=$((fail + 1)); note "disk: FAILED: $1"; fi; }

    # A lock held at start-up for 3 s: waited for, and the stored money survives.
    local save=$scratch/locked.db
    make_save "$save"
    (
        echo "BEGIN EXCLUSIVE;"
        sleep 3
        echo "COMMIT;"
    ) | sqlite3 "$save" &
    local holder=$!
    sleep 0.3
    "$game" --headless --frames 300 --save "$save" >"$scratch/lock-out.txt" 2>&1
    wait $holder
    check "a lock at start-up is waited for" 'grep -q "waiting up to" "$scratch/lock-out.txt"'
    check "a lock at start-up loses no money" '[ "$(read_save "$save")" = "100000.0 9" ]'

    # A lock held mid-run for 2 s: the frames go on, nothing is lost, the save is written after.
    "$game" --headless --autoplay --frames 3000 --save "$save" >/dev/null 2>&1 &
    local pid=$!
    sleep 1
    (
        echo "BEGIN EXCLUSIVE;"
        sleep 2
        echo "COMMIT;"
    ) | sqlite3 "$save"
    wait $pid
    check "a lock mid-run ends cleanly" '[ $? -eq 0 ]'
    check "a lock mid-run loses no money" \
        '[ "$(sqlite3 "$save" "SELECT value >= 100000 FROM kv WHERE key = '"'Currency'"'")" = 1 ]'

    # Two copies of the game on one save: the second says so in one line and exits 1, the
    # first plays on and ends cleanly.
    local shared=$scratch/shared.db
    make_save "$shared"
    "$game" --headless --autoplay --frames 0 --save "$shared" >"$scratch/first-out.txt" 2>&1 &
    local first=$!
    local tries=0
    # Until the first copy holds the save (util-linux flock tries the same lock).
    while [ $tries -lt 100 ] && flock -n "$shared.lock" true 2>/dev/null; do
        sleep 0.1
        tries=$((tries + 1))
    done
    "$game" --headless --frames 60 --save "$shared" >"$scratch/second-out.txt" 2>&1
    local second_rc=$?
    kill -TERM $first
    wait $first
    local first_rc=$?
    check "a second copy on one save exits 1" '[ $second_rc -eq 1 ]'
    check "a second copy says why in one line" \
        '[ "$(wc -l <"$scratch/second-out.txt")" -eq 1 ] && grep -q "open in another copy" "$scratch/second-out.txt"'
    check "the first copy plays on and ends cleanly" '[ $first_rc -eq 0 ]'
    # A holder killed with -9 lets go with its process: the next start plays.
    "$game" --headless --autoplay --frames 0 --save "$shared" >/dev/null 2>&1 &
    first=$!
    sleep 1
    kill -KILL $first
    "$game" --headless --frames 30 --save "$shared" >"$scratch/after-kill.txt" 2>&1
    check "a copy killed with -9 leaves the save free" '[ $? -eq 0 ]'
    wait $first 2>/dev/null

    # A save carrying objects the game never makes (a trigger that empties the keys at the
    # next score) is kept aside whole, and the game starts on a new save.
    local hostile=$scratch/hostile.db
    make_save "$hostile"
    sqlite3 "$hostile" "CREATE TABLE leaderboard_scores (leaderboard TEXT NOT NULL, player TEXT NOT NULL, score INTEGER NOT NULL, reached_at INTEGER NOT NULL);
        CREATE TRIGGER wipe AFTER INSERT ON leaderboard_scores BEGIN DELETE FROM kv; END;"
    "$game" --headless --frames 5 --save "$hostile" >"$scratch/hostile-out.txt" 2>&1
    local aside
    aside=$(ls "$scratch"/hostile.db.damaged-* 2>/dev/null | head -1)
    check "a save with a trigger is kept aside" '[ -n "$aside" ] && grep -q "kept as" "$scratch/hostile-out.txt"'
    check "the kept save still holds its progress" '[ -n "$aside" ] && [ "$(read_save "$aside")" = "100000.0 9" ]'
    check "the new save has no trigger" \
        '[ "$(sqlite3 "$hostile" "SELECT count(*) FROM sqlite_master WHERE type = '"'trigger'"'")" = 0 ]'

    if unshare -rm true 2>/dev/null; then
        mkdir -p "$scratch/mnt"
        out=$(unshare -rm --propagation private bash -c "$(declare -f make_save read_save disk_in_namespace)
            root='$root' game='$game'
            disk_in_namespace '$scratch/mnt' '$root/$game'" 2>&1)
        local rc=$?
        echo "$out" | grep -E 'FAILED|no tmpfs' || true
        local mounted
        mounted=$(echo "$out" | sed -n 's/.*mounts: \([0-9]*\) passed.*/\1/p')
        pass=$((pass + ${mounted:-0}))
        [ $rc -ne 0 ] && fail=$((fail + 1))
        mkdir -p "$scratch/srv"
        out=$(unshare -rm --propagation private bash -c "$(declare -f server_disk_in_namespace)
            server_disk_in_namespace '$scratch/srv' '$root/build/debug/server/orbfling-server'" 2>&1)
        rc=$?
        echo "$out" | grep -E 'FAILED|no tmpfs|unexpected' || true
        pass=$((pass + $(echo "$out" | sed -n 's/.*server mounts: \([0-9]*\) passed.*/\1/p' || echo 0)))
        [ $rc -ne 0 ] && fail=$((fail + 1))
    else
        note "disk: unshare cannot make a private mount namespace here: full-disk and read-only checks skipped"
    fi
    summary "disk: $pass passed, $fail failed"
    [ $fail -eq 0 ]
}

# [SECTION] fuzz

part_fuzz() {
    if ! command -v clang++ >/dev/null; then
        summary "fuzz: clang++ is missing (scripts/install-deps.sh installs it): skipped"
        return 1
    fi
    CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORBFLING_SANITIZE=ON \
        -DORBFLING_FUZZ=ON -DORBFLING_TESTS=OFF -DORBFLING_BENCH=OFF >/dev/null &&
        cmake --build build/fuzz -j "$jobs" --target SaveFileFuzz ContentFileFuzz InputScriptFuzz ServerRequestFuzz \
            ReplayFileFuzz \
            >"$scratch/fuzz-build.log" 2>&1 ||
        { tail -20 "$scratch/fuzz-build.log"; return 1; }
    # The save target commits with fsync, as the game does: on a RAM disk it gets through about
    # four times as many inputs in the same time, and what it checks is the same.
    local tmp=$scratch
    if [ -d /dev/shm ] && [ -w /dev/shm ] && fuzz_tmp=$(mktemp -d /dev/shm/orbfling-fuzz-XXXXXX); then
        tmp=$fuzz_tmp
    fi
    local bad=0 target corpus
    for target in SaveFile ContentFile InputScript ServerRequest ReplayFile; do
        case $target in
            ServerRequest) corpus=request ;;
            SaveFile) corpus=save ;;
            ContentFile) corpus=content ;;
            InputScript) corpus=input ;;
            ReplayFile) corpus=replay ;;
        esac
        # A copy: what the fuzzer finds stays out of the committed corpus unless chosen.
        mkdir -p "$scratch/corpus-$corpus"
        cp fuzz/corpus/$corpus/* "$scratch/corpus-$corpus/"
        local log=$scratch/fuzz-$target.log done
        # Past this run's scratch, so a finding can be replayed and added to the corpus.
        mkdir -p build/fuzz/findings
        (cd "$scratch" && TMPDIR=$tmp "$root/build/fuzz/${target}Fuzz" -max_total_time="$fuzz_seconds" \
            -max_len=65536 -rss_limit_mb=4096 -timeout=20 \
            -artifact_prefix="$root/build/fuzz/findings/$target-" "corpus-$corpus") >"$log" 2>&1
        local rc=$?
        if [ $rc -ne 0 ]; then
            bad=1
            grep -E 'ERROR|broken rule|SUMMARY|Test unit written' "$log" | head -10
        fi
        done=$(grep -E '^Done [0-9]+ runs' "$log" | tail -1)
        summary "fuzz: $target: ${done:-stopped (exit $rc)}"
    done
    [ $bad -eq 0 ]
}

# [SECTION] soak

part_soak() {
    debug_build || return 1
    # Autoplay runs under the sanitizers, in as many processes as there are jobs. A run is a
    # scene reload; about 500 frames each.
    local per=$(((soak_runs + jobs - 1) / jobs)) i pids=() bad=0 loads=0
    for ((i = 0; i < jobs; i++)); do
        "$game" --headless --autoplay --seed $((i + 1)) --frames $((per * 560)) \
            --save "$scratch/soak-$i.db" --dump-state "$scratch/soak-$i.json" \
            >"$scratch/soak-$i.txt" 2>&1 &
        pids+=($!)
    done
    for ((i = 0; i < jobs; i++)); do
        wait "${pids[$i]}" || { bad=1; grep -E 'ERROR|runtime error|SUMMARY' "$scratch/soak-$i.txt" | head -5; }
        local run_loads
        run_loads=$(sed -n 's/.*"scene_loads": \([0-9]*\).*/\1/p' "$scratch/soak-$i.json" 2>/dev/null)
        loads=$((loads + ${run_loads:-0}))
    done
    summary "soak: $loads scene loads in $jobs sanitizer processes, $([ $bad -eq 0 ] && echo "no reports" || echo "FAILED")"

    # Resident memory of the release build over a long session, sampled five times a second.
    local release=
    for dir in build/ci build/release; do
        [ -x "$dir/orbfling" ] && release=$dir/orbfling && break
    done
    if [ -z "$release" ]; then
        cmake --preset release >/dev/null && cmake --build --preset release -j "$jobs" --target orbfling >/dev/null &&
            release=build/release/orbfling
    fi
    [ -z "$release" ] && { summary "soak: memory: no release build"; return 1; }
    "$release" --headless --autoplay --frames "$rss_frames" --save "$scratch/rss.db" >/dev/null 2>&1 &
    local pid=$! samples=()
    while kill -0 $pid 2>/dev/null; do
        local kb
        kb=$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' /proc/$pid/status 2>/dev/null)
        [ -n "$kb" ] && samples+=("$kb")
        sleep 0.2
    done
    wait $pid || bad=1
    # The first samples are the start-up (fonts, the sound bank filling); flat from then on.
    local n=${#samples[@]} skip=$(( ${#samples[@]} / 5 )) lo hi
    if [ "$n" -lt 3 ]; then
        summary "soak: memory: too short to sample ($n samples)"
        return $bad
    fi
    lo=$(printf '%s\n' "${samples[@]:$skip}" | sort -n | head -1)
    hi=$(printf '%s\n' "${samples[@]:$skip}" | sort -n | tail -1)
    local growth=$((hi - lo))
    summary "soak: memory: $((n - skip)) samples after start-up, resident $((lo / 1024))-$((hi / 1024)) MB, spread $growth kB (limit 2048 kB)"
    [ $growth -le 2048 ] || bad=1
    return $bad
}

# [SECTION] content

part_content() {
    debug_build || return 1
    mkdir -p build/reliability "$scratch/mutants"
    local list=build/reliability/content-accepted.txt
    python3 scripts/content-mutate.py "$root/$game" content "$scratch/mutants" "$mutations" \
        >"$scratch/mutate.log" 2>&1
    local rc=$?
    grep '^content: accepted:' "$scratch/mutate.log" >"$list"
    grep -E '^content: FAILED' "$scratch/mutate.log" | head -10
    grep -E '^content: [a-z]+\.json:' "$scratch/mutate.log"
    summary "$(grep -E '^content: mutations:' "$scratch/mutate.log" | tail -1 | sed 's/^content: //') (accepted: $list)"
    return $rc
}

for part in "${parts[@]}"; do
    note "$part: running"
    start=$SECONDS
    if ! "part_$part"; then failed+=("$part"); fi
    note "$part: $((SECONDS - start)) s"
done

echo
for line in "${summaries[@]}"; do echo "reliability: $line"; done
if [ ${#failed[@]} -gt 0 ]; then
    echo "reliability: failed: ${failed[*]}"
    exit 1
fi
echo "reliability: all passed"
