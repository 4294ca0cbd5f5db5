#!/usr/bin/env bash
# The checks CI runs after the tests (.ci/run), each one a promise of CONTRIBUTING.md:
#   format   clang-format on the C++ files this change touches (every tracked source on a clone
#            with a single commit)
#   layers   the dependency rule (platform < common < game folders < content < scene < session
#            < app: each includes only what is left of it; game folders include each other), so
#            src/platform/ includes no game code; and nothing outside src/platform/sdl/ includes SDL
#   release  the release preset, with warnings as errors (the "ci" preset), built
#   bench    every benchmark in bench/ run once at its tiny size (ORBFLING_BENCH_SMOKE=1)
# `scripts/check.sh format layers` runs the named checks only. Every check runs even when an
# earlier one fails; the exit code says whether all passed. ORBFLING_JOBS caps build jobs
# (default: all cores); ORBFLING_CHECK_BASE names the commit to compare the format check with.
set -uo pipefail
cd "$(dirname "$0")/.."

jobs=${ORBFLING_JOBS:-$(nproc)}
failed=()

note() { printf 'check: %s\n' "$*"; }

# The commit a change starts from: the merge base with main when on another line, else the
# last commit's parent; nothing when the history has a single commit.
format_base() {
    if [ -n "${ORBFLING_CHECK_BASE:-}" ]; then
        echo "$ORBFLING_CHECK_BASE"
        return
    fi
    local head main
    head=$(git rev-parse HEAD)
    for main in main origin/main; do
        if git rev-parse -q --verify "$main^{commit}" >/dev/null &&
            [ "$(git rev-parse "$main")" != "$head" ]; then
            git merge-base "$main" HEAD
            return
        fi
    done
    git rev-parse -q --verify HEAD~1 || true
}

check_format() {
    if ! command -v clang-format >/dev/null; then
        note "format: clang-format is missing (scripts/install-deps.sh installs it)"
        return 1
    fi
    local base
    base=$(format_base)
    local files=()
    if [ -z "$base" ]; then
        mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
        note "format: a single commit, so every tracked source (${#files[@]} files)"
    else
        # Changed since the base, committed or not, plus new files not yet added.
        mapfile -t files < <({
            git diff --name-only --diff-filter=ACMR "$base" -- '*.cpp' '*.h'
            git ls-files --others --exclude-standard -- '*.cpp' '*.h'
        } | sort -u)
        note "format: ${#files[@]} changed files since ${base:0:10}"
    fi
    [ ${#files[@]} -eq 0 ] && return 0
    if ! clang-format --dry-run --Werror "${files[@]}"; then
        note "format: run clang-format -i on the files above"
        return 1
    fi
}

# The dependency rule, one rank per folder: a file includes its own folder and folders of a
# lower rank only. The game's subsystem folders share rank 2 and include each other (they call
# each other); a new src/ folder counts as one of them until it is given a rank here.
check_layers() {
    local bad=0 hits
    hits=$(grep -rnE '^\s*#\s*include\s*"[^"/]+/' src app --include='*.h' --include='*.cpp' |
        awk '
        BEGIN { rank["platform"] = 0; rank["common"] = 1; rank["content"] = 3
                rank["scene"] = 4; rank["session"] = 5; rank["app"] = 6 }
        function rankof(f) { return (f in rank) ? rank[f] : 2 }
        {
            split($0, path, "/"); from = (path[1] ~ /^app/) ? "app" : path[2]
            inc = $0; sub(/^[^"]*"/, "", inc); split(inc, parts, "/"); to = parts[1]
            if (from == to) next
            r = rankof(from); t = rankof(to)
            if (t > r || (t == r && r != 2)) print
        }')
    if [ -n "$hits" ]; then
        note "layers: an include against the rule platform < common < game folders < content"
        note "layers: < scene < session < app (src/platform/ knows nothing of the game):"
        echo "$hits"
        bad=1
    fi
    hits=$(grep -rnE '^\s*#\s*include\s*[<"](SDL2/)?SDL[^"> ]*\.h[">]' src app bench \
        --include='*.h' --include='*.cpp' | grep -v '^src/platform/sdl/')
    if [ -n "$hits" ]; then
        note "layers: SDL is included outside src/platform/sdl/:"
        echo "$hits"
        bad=1
    fi
    return $bad
}

check_release() {
    cmake --preset ci >/dev/null && cmake --build --preset ci -j "$jobs"
}

check_bench() {
    local dir=build/ci bad=0 src name out
    for src in bench/*.cpp; do
        name=$(basename "$src" .cpp)
        if [ ! -x "$dir/$name" ]; then
            note "bench: $dir/$name is not built (run the release check first)"
            bad=1
            continue
        fi
        local start=$SECONDS
        # A minimum time of zero: each benchmark (and each of its arguments) runs one iteration.
        if ! out=$(cd "$dir" && ORBFLING_BENCH_SMOKE=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
            "./$name" --benchmark_min_time=0 2>&1); then
            note "bench: $name failed:"
            echo "$out"
            bad=1
        elif grep -q 'ERROR OCCURRED' <<<"$out"; then
            note "bench: $name reported an error:"
            grep 'ERROR OCCURRED' <<<"$out"
            bad=1
        else
            note "bench: $name ran ($((SECONDS - start)) s)"
        fi
    done
    return $bad
}

all=(format layers release bench)
[ $# -gt 0 ] && all=("$@")
for c in "${all[@]}"; do
    case $c in
        format | layers | release | bench) ;;
        *)
            note "unknown check '$c' (format, layers, release, bench)"
            exit 2
            ;;
    esac
    start=$SECONDS
    if "check_$c"; then
        note "$c: ok ($((SECONDS - start)) s)"
    else
        note "$c: FAILED ($((SECONDS - start)) s)"
        failed+=("$c")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    note "failed: ${failed[*]}"
    exit 1
fi
note "all passed"
