#!/usr/bin/env bash
# Runs a command with a throwaway PostgreSQL 15 beside it, for the server's tests:
#   scripts/test-postgres.sh ctest --preset debug
# The cluster lives in a temporary folder, listens only on a Unix socket there, runs as an
# unprivileged user (nobody, when started as root: PostgreSQL refuses to run as root) and is
# stopped and removed when the command ends, however it ends. The command sees
#   ORBFLING_TEST_PG           the connection URL
#   ORBFLING_TEST_PG_REQUIRED  1: the PostgreSQL half of the tests must run, not skip
#   ORBFLING_TEST_PG_CTL       a script taking "stop" or "start", for the restart tests
# Exits 1 without running the command when the cluster cannot start.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: scripts/test-postgres.sh COMMAND [ARGS...]" >&2; exit 2; }

bin=${ORBFLING_PG_BIN:-/usr/lib/postgresql/15/bin}
[ -x "$bin/initdb" ] || { echo "test-postgres: no $bin/initdb (scripts/install-deps.sh installs postgresql)" >&2; exit 1; }

dir=$(mktemp -d "${TMPDIR:-/tmp}/orbfling-pg-XXXXXX")
as=()
if [ "$(id -u)" -eq 0 ]; then
    chown nobody "$dir"
    as=(runuser -u nobody --)
fi
chmod 755 "$dir"
port=$((20000 + RANDOM % 20000))

cat >"$dir/pgctl" <<CTL
#!/usr/bin/env bash
# stop | start: the throwaway cluster of this test run.
set -euo pipefail
case "\$1" in
    stop) ${as[*]} "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null ;;
    start) ${as[*]} "$bin/pg_ctl" -D "$dir/data" -l "$dir/log" -w -t 30 \\
        -o "-c listen_addresses='' -c unix_socket_directories='$dir' -p $port -c fsync=off -c max_connections=200" \\
        start >/dev/null ;;
    *) echo "pgctl: stop or start" >&2; exit 2 ;;
esac
CTL
chmod 755 "$dir/pgctl"

stop() {
    "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    rm -rf "$dir"
}
trap stop EXIT

if ! "${as[@]}" "$bin/initdb" -D "$dir/data" -U orbfling -A trust --no-sync -E UTF8 \
    >"$dir/initdb.log" 2>&1; then
    cat "$dir/initdb.log" >&2
    echo "test-postgres: initdb failed" >&2
    exit 1
fi
if ! "$dir/pgctl" start; then
    cat "$dir/log" >&2 || true
    echo "test-postgres: PostgreSQL did not start" >&2
    exit 1
fi

export ORBFLING_TEST_PG="postgresql:///postgres?host=$dir&port=$port&user=orbfling"
export ORBFLING_TEST_PG_REQUIRED=1
export ORBFLING_TEST_PG_CTL="$dir/pgctl"
echo "test-postgres: PostgreSQL on $dir (port $port)"
set +e
"$@"
rc=$?
exit $rc
