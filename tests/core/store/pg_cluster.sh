#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the store's tests: `start FILE` makes one in a new temporary
# folder, listening on a Unix socket in that folder only, and writes the folder's name to FILE;
# FILE's second line is where initdb, pg_ctl and psql are. `stop FILE` stops it and removes the folder. As root (CI) the server runs as nobody, since
# PostgreSQL refuses to run as root.
set -euo pipefail
what=$1
file=$2
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)

as_server() {
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
    else
        "$@"
    fi
}

stop() {
    [ -f "$file" ] || return 0
    local dir
    dir=$(head -n 1 "$file")
    as_server "$bin/pg_ctl" -D "$dir/data" -m immediate -s -w stop || true
    rm -rf "$dir" "$file"
}

case "$what" in
start)
    stop  # one left by a run that was killed
    if [ -z "$bin" ] || [ ! -x "$bin/initdb" ] || [ ! -x "$bin/pg_ctl" ]; then
        echo "PostgreSQL's initdb and pg_ctl are not installed (/usr/lib/postgresql/*/bin):" \
             "run scripts/install-deps.sh" >&2
        exit 1
    fi
    dir=$(mktemp -d /tmp/kest-pg.XXXXXX)
    [ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$dir"
    chmod 0700 "$dir"
    as_server "$bin/initdb" -D "$dir/data" -U kest --auth=trust -E UTF8 --locale=C --no-sync >"$dir/initdb.log" 2>&1 ||
        { cat "$dir/initdb.log" >&2; exit 1; }
    # Nothing but the socket; no durability needed for a cluster thrown away after the tests.
    as_server "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -s \
        -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=60" start ||
        { cat "$dir/server.log" >&2; exit 1; }
    "$bin/createdb" -h "$dir" -U kest kest_tests
    printf '%s\n%s\n' "$dir" "$bin" >"$file"
    ;;
stop)
    stop
    ;;
esac
