#!/usr/bin/env bash
# Records the bot's run again (seed 7) with a built game and keeps it uncompressed in the replay
# corpus, where the determinism test plays it on every build; then measures the table of the
# bot's runs that every build must end on (tests/session/ReplayAgreement.inc) with the same
# native build's test suite. Run it whenever the shipped content or the simulation changes (the
# tests say so while the content hash differs), rebuild, and check the fingerprints the tests
# print. The build must be the native one (g++, x86-64): its figures are the reference.
#   scripts/replay-fixture.sh [BUILD_DIR]     (default build/debug)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/debug}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The bot plays past its game over; the recording ends at it. A non-zero exit after the recording
# is written is the run ending, not a failure, so only a missing file fails.
"$build/orbfling" --headless --autoplay --seed 7 --frames 4000 --save "$tmp/save.db" \
  --record "$tmp/bot.ofr" >/dev/null 2>&1 || true
[[ -s "$tmp/bot.ofr" ]] || { echo "replay-fixture: no recording was written" >&2; exit 1; }
python3 - "$tmp/bot.ofr" fuzz/corpus/replay/bot-run-stored.ofr <<'PY'
import subprocess, sys
src, dst = sys.argv[1], sys.argv[2]
b = open(src, 'rb').read()
assert b[:4] == b'OFRP', 'not a replay'
comp = b[4]
i, n, shift = 5, 0, 0
while True:
    c = b[i]; i += 1; n |= (c & 0x7f) << shift; shift += 7
    if not c & 0x80:
        break
body = b[i:]
payload = body if comp == 0 else subprocess.run(['zstd', '-d', '-c'], input=body,
                                                capture_output=True, check=True).stdout
assert len(payload) == n, (len(payload), n)
size = bytearray(); x = n
while True:
    c = x & 0x7f; x >>= 7
    if x:
        size.append(c | 0x80)
    else:
        size.append(c); break
open(dst, 'wb').write(b'OFRP' + bytes([0]) + bytes(size) + payload)
print(f'{dst}: {n} bytes stored (the compressed recording was {len(b)})')
PY

# The agreement table: the suite's test writes what it measured, whatever the table it was built
# with said.
ORBFLING_AGREEMENT_TABLE="$tmp/agreement.inc" "$build/orbfling_tests" \
  --gtest_filter='ReplayAgreement.TheBotsRuns*' >/dev/null 2>&1 || true
[[ -s "$tmp/agreement.inc" ]] || { echo "replay-fixture: the agreement test wrote no table" >&2; exit 1; }
cp "$tmp/agreement.inc" tests/session/ReplayAgreement.inc
echo "tests/session/ReplayAgreement.inc: $(grep -c '^    {' tests/session/ReplayAgreement.inc) runs measured (rebuild to test them)"
