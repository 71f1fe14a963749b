#!/usr/bin/env bash
# Times whole runs of kest-hrv-cli on synthetic records and measures their peak memory:
#   - one 24-hour record (100,000 intervals) with --json (and with --indices on one CPU),
#   - a study of 200 one-hour records (4,000 intervals each) with --summary-csv,
# each on one CPU (taskset) and on all of them. The records are written to a temporary folder by
# kest-make-records and removed afterwards.
#
#   bench/whole_runs.sh [BUILD_DIR]     (default: build/release, configured with the benchmarks)
set -euo pipefail

build=${1:-build/release}
cli=$build/src/cli/kest-hrv-cli
make_records=$build/bench/kest-make-records
for tool in "$cli" "$make_records"; do
    if [ ! -x "$tool" ]; then
        echo "whole_runs.sh: $tool is missing; build $build first (KEST_BUILD_BENCH=ON)" >&2
        exit 1
    fi
done
for tool in hyperfine taskset /usr/bin/time; do
    if ! command -v "$tool" >/dev/null; then
        echo "whole_runs.sh: $tool is missing (scripts/install-deps.sh installs it)" >&2
        exit 1
    fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
day_beats=100000
hour_beats=4000
hours=200
"$make_records" "$tmp/day.txt" "$day_beats" 1
hour_files=()
for i in $(seq 1 "$hours"); do
    f=$(printf '%s/hour-%03d.txt' "$tmp" "$i")
    "$make_records" "$f" "$hour_beats" $((1000 + i))
    hour_files+=("$f")
done

# One CPU: the last one this process may use, so that it is a real CPU of the machine.
one_cpu=$(taskset -cp $$ | sed 's/.*: //; s/.*[,-]//')
cpus=$(nproc)
echo "CPUs: $cpus (one-CPU runs on CPU $one_cpu)"
echo

hyperfine --shell=none --warmup 3 --min-runs 20 \
    -n "24-hour record, --json, 1 CPU" "taskset -c $one_cpu $cli --json $tmp/day.txt" \
    -n "24-hour record, --json, $cpus CPUs" "$cli --json $tmp/day.txt" \
    -n "24-hour record, --json --indices, 1 CPU" "taskset -c $one_cpu $cli --json --indices $tmp/day.txt"
# Against a vectorised numpy computation of the same windows (Debian's python3-numpy).
if /usr/bin/python3 -c 'import numpy' 2>/dev/null; then
    hyperfine --shell=none --warmup 2 --min-runs 10 \
        -n "24-hour record, numpy" "/usr/bin/python3 $(dirname "$0")/numpy_reference.py $tmp/day.txt" \
        -n "24-hour record, --json, $cpus CPUs" "$cli --json $tmp/day.txt"
fi
hyperfine --shell=none --warmup 1 --min-runs 10 \
    -n "$hours one-hour records, --summary-csv, 1 CPU" \
    "taskset -c $one_cpu $cli --summary-csv ${hour_files[*]}" \
    -n "$hours one-hour records, --summary-csv, $cpus CPUs" "$cli --summary-csv ${hour_files[*]}"

# Peak memory beyond what the program needs anyway (the built-in record of 625 intervals).
peak_kib() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; }
base=$(peak_kib "$cli" --json)
echo
echo "Peak memory (maximum resident set size):"
echo "  built-in record, --json:          ${base} KiB"
for mode in "1 CPU:taskset -c $one_cpu" "$cpus CPUs:"; do
    label=${mode%%:*}
    # shellcheck disable=SC2086  # the prefix is a command and its arguments, or nothing
    day=$(peak_kib ${mode#*:} "$cli" --json "$tmp/day.txt")
    # shellcheck disable=SC2086
    study=$(peak_kib ${mode#*:} "$cli" --summary-csv "${hour_files[@]}")
    per=$(( (day - base) * 1024 / day_beats ))
    printf '  24-hour record, --json, %-8s %s KiB, %s bytes per interval beyond the built-in run\n' \
        "$label:" "$day" "$per"
    printf '  %s one-hour records, --summary-csv, %-8s %s KiB\n' "$hours" "$label:" "$study"
done
