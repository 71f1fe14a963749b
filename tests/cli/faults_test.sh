#!/usr/bin/env bash
# Runs kest-hrv-cli where writing, threads or memory fail, as the shell sets it up: output to a
# full disk, to a closed standard output, to a broken pipe (SIGPIPE ignored) and past a file size
# limit must be an error with exit status 1, and a reader that goes away ends the run by SIGPIPE;
# under process limits the run must either give the same output as without them or say that the
# memory ran out, naming the file, with exit status 1 -- never abort.
#
# usage: faults_test.sh KEST_HRV_CLI BUILTIN_RECORD_FILE [--no-limits]
#   --no-limits skips the ulimit cases (the sanitizers reserve more address space than they allow)
set -u
cli=$1
record=$2
limits=${3:-}
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Long enough for many blocks of output and for every thread to get windows.
yes "$(cat "$record")" | head -n 30000 >"$tmp/long.txt"
yes "$(cat "$record")" | head -n 400000 >"$tmp/big.txt"
yes "$(cat "$record")" | head -n 1000000 >"$tmp/huge.txt"
printf 'RR\n800\nabc\n' >"$tmp/bad.txt"

# expect_error STATUS_FILE ERR_FILE TEXT WHAT: the run exited 1 and said TEXT on stderr.
expect_error() {
    local status
    status=$(cat "$1")
    if [ "$status" != 1 ]; then
        fail "$4: exit status $status, expected 1"
    elif ! grep -qF -- "$3" "$2"; then
        fail "$4: stderr lacks '$3':"
        cat "$2"
    fi
}

for form in "" --json --summary-csv --help; do
    what="kest-hrv-cli ${form:-(grid)}"
    args=("$tmp/long.txt" "$tmp/bad.txt" "$tmp/long.txt")
    if [ "$form" != "" ]; then args=("$form" "${args[@]}"); fi

    "$cli" "${args[@]}" >/dev/full 2>"$tmp/err"
    echo $? >"$tmp/status"
    expect_error "$tmp/status" "$tmp/err" \
        "kest-hrv-cli: error: cannot write to standard output: No space left on device" \
        "$what > /dev/full"

    "$cli" "${args[@]}" >&- 2>"$tmp/err"
    echo $? >"$tmp/status"
    expect_error "$tmp/status" "$tmp/err" "kest-hrv-cli: error: cannot write to standard output" \
        "$what >&-"

    # The reader is gone before anything is written; SIGPIPE ignored, the write fails with EPIPE.
    (
        trap '' PIPE
        sleep 0.2
        "$cli" "${args[@]}" 2>"$tmp/err"
        echo $? >"$tmp/status"
    ) | true
    expect_error "$tmp/status" "$tmp/err" \
        "kest-hrv-cli: error: cannot write to standard output: Broken pipe" "$what | (closed)"
done

# Past a file size limit (ulimit -f) the write fails and is said, not ended by SIGXFSZ (153).
for form in "" --json; do
    what="kest-hrv-cli ${form:-(grid)}"
    (
        ulimit -f 10 || exit 99
        "$cli" $form "$tmp/long.txt" >"$tmp/limited" 2>"$tmp/err"
        echo $? >"$tmp/status"
    )
    expect_error "$tmp/status" "$tmp/err" \
        "kest-hrv-cli: error: cannot write to standard output: File too large" "$what > file under ulimit -f 10"
done

# A reader that goes away (| head -c 10) ends the run by SIGPIPE, quietly, as it ends other tools
# (status 128 + 13). Not where this shell was started with SIGPIPE ignored: the run inherits that,
# and its write fails as in the case above.
sigpipe_ignored=$(( (16#$(awk '/^SigIgn/ { print $2 }' /proc/$$/status) >> 12) & 1 ))
if [ "$sigpipe_ignored" = 0 ]; then
    "$cli" "$tmp/long.txt" 2>"$tmp/err" | head -c 10 >/dev/null
    status=${PIPESTATUS[0]}
    if [ "$status" != 141 ] || [ -s "$tmp/err" ]; then
        fail "kest-hrv-cli | head -c 10: exit status $status (expected 141, by SIGPIPE), stderr: $(head -c 300 "$tmp/err")"
    fi
else
    echo "skipped: | head -c 10 (SIGPIPE is ignored here)"
fi

# Runs a command under ulimit -u 5: as nobody when this is root, whom the limit spares.
few_processes() {
    if [ "$(id -u)" != 0 ]; then
        bash -c 'ulimit -u 5 && exec "$@"' bash "$@"
    elif command -v setpriv >/dev/null; then
        setpriv --reuid=65534 --regid=65534 --clear-groups bash -c 'ulimit -u 5 && exec "$@"' bash "$@"
    else
        return 99
    fi
}

if [ "$limits" != --no-limits ]; then
    chmod a+rx "$tmp" && chmod a+r "$tmp/long.txt"
    # The least address space (KiB, in steps of 1 MiB) in which the program prints its version.
    base_space=4000
    while ! (ulimit -v "$base_space" && "$cli" --version >/dev/null 2>&1); do
        base_space=$((base_space + 1000))
        [ "$base_space" -le 200000 ] || { fail "kest-hrv-cli does not start in 200 MB of address space"; break; }
    done
    for form in "" --json --summary-csv; do
        what="kest-hrv-cli ${form:-(grid)}"
        "$cli" $form --threads 1 "$tmp/long.txt" "$tmp/long.txt" >"$tmp/expected" 2>/dev/null

        # Thread stacks of 1 GB: in 0.9 GB of address space no thread can start, in 2.5 GB a few.
        for space in 900000 2500000; do
            (
                ulimit -s 1000000 && ulimit -v "$space" || exit 99
                "$cli" $form --threads 8 "$tmp/long.txt" "$tmp/long.txt" >"$tmp/out" 2>"$tmp/err"
            )
            status=$?
            if [ "$status" != 0 ] || ! cmp -s "$tmp/out" "$tmp/expected"; then
                fail "$what with 1 GB thread stacks in $space KiB: exit status $status, or another output"
                tail -n 3 "$tmp/err"
            fi
        done

        # At most five processes (threads count) for the user, the limit the issue reports.
        if few_processes test -r "$tmp/long.txt" -a -x "$cli"; then
            few_processes "$cli" $form --threads 8 "$tmp/long.txt" "$tmp/long.txt" >"$tmp/out" 2>"$tmp/err"
            status=$?
            if [ "$status" != 0 ] || ! cmp -s "$tmp/out" "$tmp/expected"; then
                fail "$what under ulimit -u 5: exit status $status, or another output"
                tail -n 3 "$tmp/err"
            fi
        else
            echo "skipped: ulimit -u 5 (no setpriv, or the build is not readable by nobody)"
        fi

        # Address space too small for the record: an error naming the file.
        (
            ulimit -v $((base_space + 4000)) || exit 99
            "$cli" $form "$tmp/huge.txt" >/dev/null 2>"$tmp/err"
            echo $? >"$tmp/status"
        )
        expect_error "$tmp/status" "$tmp/err" \
            "kest-hrv-cli: error: $tmp/huge.txt: not enough memory for this record" \
            "$what under ulimit -v $((base_space + 4000))"

        # Tighter and looser limits: the same output as without them, or the same error. They are
        # counted from the least address space in which the program starts at all (its libraries'
        # mappings), so that a library more does not turn the tightest into one it cannot start in.
        "$cli" $form "$tmp/big.txt" >"$tmp/expected" 2>/dev/null
        for limit in $((base_space + 5000)) $((base_space + 20000)) $((base_space + 50000)); do
            (
                ulimit -v "$limit" || exit 99
                "$cli" $form "$tmp/big.txt" >"$tmp/out" 2>"$tmp/err"
            )
            status=$?
            if [ "$status" = 0 ]; then
                cmp -s "$tmp/out" "$tmp/expected" || fail "$what under ulimit -v $limit: another output"
            elif [ "$status" = 1 ]; then
                grep -qF "$tmp/big.txt: not enough memory" "$tmp/err" ||
                    fail "$what under ulimit -v $limit: $(tail -n 1 "$tmp/err")"
            else
                fail "$what under ulimit -v $limit: exit status $status"
                tail -n 3 "$tmp/err"
            fi
        done
    done
fi

if [ "$failures" != 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "all fault cases passed"
