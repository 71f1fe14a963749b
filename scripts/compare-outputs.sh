#!/usr/bin/env bash
# Runs two builds of kest-hrv-cli over the same fixed set of records and options, and compares
# their stdout, stderr and exit status, byte for byte. For a change that is to keep every output:
#
#   scripts/compare-outputs.sh OLD_CLI NEW_CLI [MAKE_RECORDS [BASE_REV]]
#
# With BASE_REV (the commit OLD_CLI was built from), only the files under tests/data that it already
# had are used: fixtures added since are records the old build read wrong or refused.
#
# The records: every file under tests/data, the built-in record, and (when MAKE_RECORDS, the
# benches' kest-make-records, is given) a 24-hour and a one-hour synthetic record. The options:
# none, --json, --summary-csv, --indices, the artefact modes and methods, each on 1, 2 and all
# CPUs. Prints one line per differing run and a count; exits 1 when any run differs.
set -euo pipefail
cd "$(dirname "$0")/.."
old=$1
new=$2
make_records=${3:-}
base_rev=${4:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

files=()
if [ -n "$base_rev" ]; then
    while IFS= read -r f; do [ -f "$f" ] && files+=("$f"); done < <(git ls-tree -r --name-only "$base_rev" tests/data | sort)
else
    while IFS= read -r f; do files+=("$f"); done < <(find tests/data -type f | sort)
fi
if [ -n "$make_records" ] && [ "$make_records" != "-" ]; then
    "$make_records" "$tmp/day.txt" 100000 7 >/dev/null
    "$make_records" "$tmp/hour.txt" 4000 11 >/dev/null
    files+=("$tmp/day.txt" "$tmp/hour.txt")
fi

option_sets=(
    ""
    "--json"
    "--summary-csv"
    "--indices"
    "--artefacts correct"
    "--artefacts off --json"
    "--json --artefacts correct --indices"
    "--artefact-method threshold --artefact-threshold low --json"
    "--summary-csv --artefacts correct"
    "--force --json"
    "--skip-lines-without-value"
)
threads=(1 2 0)

runs=0
differ=0
compare() {
    local label=$1
    shift
    for t in "${threads[@]}"; do
        # shellcheck disable=SC2086
        set +e
        LC_ALL=C "$old" --threads "$t" "$@" >"$tmp/o.out" 2>"$tmp/o.err"
        local oc=$?
        LC_ALL=C "$new" --threads "$t" "$@" >"$tmp/n.out" 2>"$tmp/n.err"
        local nc=$?
        set -e
        runs=$((runs + 1))
        if [ $oc -ne $nc ] || ! cmp -s "$tmp/o.out" "$tmp/n.out" || ! cmp -s "$tmp/o.err" "$tmp/n.err"; then
            differ=$((differ + 1))
            echo "differs: --threads $t $label (exit $oc -> $nc)"
        fi
    done
}

for opts in "${option_sets[@]}"; do
    # shellcheck disable=SC2086
    compare "$opts (built-in)" $opts
    for f in "${files[@]}"; do
        # shellcheck disable=SC2086
        compare "$opts $f" $opts "$f"
    done
done
# A batch, to cover the outputs of several files together.
compare "--summary-csv (all files)" --summary-csv "${files[@]}"
compare "--json (all files)" --json "${files[@]}"

echo "$runs runs, $differ differ"
[ "$differ" -eq 0 ]
