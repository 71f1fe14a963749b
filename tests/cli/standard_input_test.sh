#!/usr/bin/env bash
# Standard input as a record ('-'): a pipe into it, or a file redirected to it, reads as the file
# itself does, in every form, on one thread and on several, for a record longer than a read. A pipe
# given by name (/dev/stdin) is refused, pointing to '-', as every FIFO is.
#
# usage: standard_input_test.sh KEST_HRV_CLI BUILTIN_RECORD_FILE
set -u
cli=$1
record=$2
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Some 400 KiB: more than one of the reader's reads (256 KiB each).
yes "$(cat "$record")" | head -n 100000 >"$tmp/big.txt"

for args in "" "--summary-csv" "--json --threads 1" "--json --threads 3"; do
    # shellcheck disable=SC2086
    "$cli" $args "$tmp/big.txt" >"$tmp/expected.out" 2>"$tmp/expected.err"
    echo "exit $?" >>"$tmp/expected.out"
    sed -i "s|$tmp/big.txt|standard input|g" "$tmp/expected.out" "$tmp/expected.err"
    for how in pipe redirect; do
        if [ $how = pipe ]; then
            # shellcheck disable=SC2086
            cat "$tmp/big.txt" | "$cli" $args - >"$tmp/out" 2>"$tmp/err"
            echo "exit ${PIPESTATUS[1]}" >>"$tmp/out"
        else
            # shellcheck disable=SC2086
            "$cli" $args - <"$tmp/big.txt" >"$tmp/out" 2>"$tmp/err"
            echo "exit $?" >>"$tmp/out"
        fi
        if ! cmp -s "$tmp/out" "$tmp/expected.out" || ! cmp -s "$tmp/err" "$tmp/expected.err"; then
            fail "kest-hrv-cli ${args:-(grid)} - by $how: another output than the file's"
            diff "$tmp/err" "$tmp/expected.err" | head -n 5
        fi
    done
done

cat "$tmp/big.txt" | "$cli" /dev/stdin >/dev/null 2>"$tmp/err"
status=${PIPESTATUS[1]}
if [ "$status" != 1 ] || ! grep -qF "/dev/stdin: is a named pipe (FIFO), not a file: give a record file, or '-'" "$tmp/err"; then
    fail "a pipe as /dev/stdin: exit status $status, stderr: $(head -c 300 "$tmp/err")"
fi

if [ "$failures" != 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "all standard input cases passed"
