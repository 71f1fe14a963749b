#!/usr/bin/env bash
# Times whole runs of kest-hrv-cli on synthetic records and measures their peak memory:
#   - one 24-hour record (100,000 intervals) with --json on 1, 2 and all CPUs (and with --indices
#     on one CPU), against a vectorised numpy computation of the same windows,
#   - the same record with --threads 1, 2, 4, 8 and one per CPU, on all CPUs (wall and CPU time),
#   - a study of 1,000 one-hour records (4,000 intervals each) with --summary-csv,
# each on one CPU (taskset) and on all of them; checks that every output is byte-identical for
# every thread count; runs the Google Benchmark cases behind the other targets (one window, the
# artefacts and indices of 100,000 beats) on one CPU when they were built; then prints the speed
# targets with what was measured (medians), the CPU count and the machine's load.
# The records are written to a temporary folder by kest-make-records and kest-make-study and
# removed afterwards. The machine should be otherwise idle: other work on its CPUs shows up in
# every figure, most in the runs on all CPUs.
#
#   bench/whole_runs.sh [BUILD_DIR]     (default: build/release, configured with the benchmarks)
set -euo pipefail

build=${1:-build/release}
cli=$build/src/cli/kest-hrv-cli
make_records=$build/bench/kest-make-records
make_study=$build/bench/kest-make-study
core_bench=$build/bench/kest_core_bench
artefacts_bench=$build/bench/kest_artefacts_bench
for tool in "$cli" "$make_records" "$make_study"; do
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
hours=1000
"$make_records" "$tmp/day.txt" "$day_beats" 1
mkdir "$tmp/study"
"$make_study" "$tmp/study" "$hours" "$hour_beats" 1000
hour_files=("$tmp"/study/record-*.txt)

# One CPU: the last one this process may use, so that it is a real CPU of the machine; two CPUs:
# that one and the one before it.
one_cpu=$(taskset -cp $$ | sed 's/.*: //; s/.*[,-]//')
two_cpus="$((one_cpu > 0 ? one_cpu - 1 : one_cpu + 1)),$one_cpu"
cpus=$(nproc)
echo "CPUs: $cpus (one-CPU runs on CPU $one_cpu, two-CPU runs on CPUs $two_cpus)"
read -r load_start _ </proc/loadavg
echo "Load average (1 min) before the runs: $load_start"
echo

# Every output the same for every thread count: the grid and report, JSON, JSON with corrected
# artefacts and indices, and the study's summary.
identical=true
for form in "" "--json" "--json --artefacts correct --indices"; do
    # shellcheck disable=SC2086  # the options are words
    "$cli" $form --threads 1 "$tmp/day.txt" >"$tmp/out-1" 2>"$tmp/err-1"
    for t in 2 4 8 0; do
        # shellcheck disable=SC2086
        "$cli" $form --threads "$t" "$tmp/day.txt" >"$tmp/out-t" 2>"$tmp/err-t"
        if ! cmp -s "$tmp/out-1" "$tmp/out-t" || ! cmp -s "$tmp/err-1" "$tmp/err-t"; then
            echo "whole_runs.sh: output of '${form:-text}' differs between --threads 1 and --threads $t" >&2
            identical=false
        fi
    done
done
"$cli" --summary-csv --threads 1 "${hour_files[@]}" >"$tmp/out-1" 2>"$tmp/err-1"
for t in 2 0; do
    "$cli" --summary-csv --threads "$t" "${hour_files[@]}" >"$tmp/out-t" 2>"$tmp/err-t"
    if ! cmp -s "$tmp/out-1" "$tmp/out-t" || ! cmp -s "$tmp/err-1" "$tmp/err-t"; then
        echo "whole_runs.sh: --summary-csv output differs between --threads 1 and --threads $t" >&2
        identical=false
    fi
done
echo "Outputs for --threads 1, 2, 4, 8 and 0 (one per CPU): $([ "$identical" = true ] && echo byte-identical || echo DIFFERENT)"
echo

# Each hyperfine run exports its figures (wall time, user and system time, in s) for the summary
# at the end. The runs on fewer CPUs run hyperfine itself under taskset, which its children
# inherit: a taskset in each command would add its own start (about 1 ms) to every figure.
taskset -c "$one_cpu" hyperfine --shell=none --warmup 3 --min-runs 30 --export-json "$tmp/day1.json" \
    -n "24-hour record, --json, 1 CPU" "$cli --json $tmp/day.txt" \
    -n "24-hour record, --json --indices, 1 CPU" "$cli --json --indices $tmp/day.txt"
taskset -c "$two_cpus" hyperfine --shell=none --warmup 3 --min-runs 30 --export-json "$tmp/day2.json" \
    -n "24-hour record, --json, 2 CPUs" "$cli --json $tmp/day.txt"
hyperfine --shell=none --warmup 3 --min-runs 30 --export-json "$tmp/day.json" \
    -n "24-hour record, --json, $cpus CPUs" "$cli --json $tmp/day.txt"
# Against a vectorised numpy computation of the same windows (Debian's python3-numpy), in turn
# with the whole run on all CPUs, so that both see the same machine.
numpy=false
if /usr/bin/python3 -c 'import numpy' 2>/dev/null; then
    numpy=true
    hyperfine --shell=none --warmup 2 --min-runs 15 --export-json "$tmp/numpy.json" \
        -n "24-hour record, numpy" "/usr/bin/python3 $(dirname "$0")/numpy_reference.py $tmp/day.txt" \
        -n "24-hour record, --json, $cpus CPUs" "$cli --json $tmp/day.txt"
fi
# Thread counts on all CPUs, as a user runs it.
hyperfine --shell=none --warmup 3 --min-runs 30 --export-json "$tmp/threads.json" \
    -L threads "1,2,4,8,$cpus" -n "24-hour record, --json, --threads {threads}" \
    "$cli --json --threads {threads} $tmp/day.txt"
taskset -c "$one_cpu" hyperfine --shell=none --warmup 1 --min-runs 5 --export-json "$tmp/study1.json" \
    -n "$hours one-hour records, --summary-csv, 1 CPU" "$cli --summary-csv ${hour_files[*]}"
hyperfine --shell=none --warmup 1 --min-runs 5 --export-json "$tmp/study.json" \
    -n "$hours one-hour records, --summary-csv, $cpus CPUs" "$cli --summary-csv ${hour_files[*]}"

# The Google Benchmark cases of the other targets, on one CPU, when they were built.
benchmarks=false
if [ -x "$core_bench" ] && [ -x "$artefacts_bench" ]; then
    benchmarks=true
    taskset -c "$one_cpu" "$core_bench" --benchmark_filter='BM_AnalyseWindow$|BM_AnalyseDayRecord/threads:1/|BM_IndicesDayRecord' \
        --benchmark_repetitions=7 --benchmark_report_aggregates_only=true \
        --benchmark_out="$tmp/core_bench.json" --benchmark_out_format=json
    taskset -c "$one_cpu" "$artefacts_bench" --benchmark_filter='BM_(Detect|Correct)Artefacts/artefacts:1' \
        --benchmark_repetitions=7 --benchmark_report_aggregates_only=true \
        --benchmark_out="$tmp/artefacts_bench.json" --benchmark_out_format=json
fi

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

# The targets, from the figures above.
echo
read -r load_end _ </proc/loadavg
echo "Speed targets (median of each run above, ± its standard deviation; CPU time = mean user + system;"
echo "$cpus CPUs; load average (1 min) $load_start before the runs, $load_end after them):"
/usr/bin/python3 - "$tmp" "$cpus" "$numpy" "$hours" "$identical" "$benchmarks" <<'EOF'
import json
import sys

tmp, cpus, numpy, hours = sys.argv[1], int(sys.argv[2]), sys.argv[3] == "true", int(sys.argv[4])
identical, benchmarks = sys.argv[5] == "true", sys.argv[6] == "true"
def runs(*names):
    return {r["command"]: r for name in names for r in json.load(open(f"{tmp}/{name}.json"))["results"]}
def ms(r):
    return 1000 * r["median"], 1000 * r["stddev"]
def cpu(r):
    return 1000 * (r["user"] + r["system"])
def bench(name):
    # Median of the repetitions of each case, in ms.
    out = {}
    for b in json.load(open(f"{tmp}/{name}.json"))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[b["time_unit"]]
            out[b["run_name"]] = (b["real_time"] * scale, b)
    return out
day = runs("day", "day1", "day2")
one, two, every = (day[f"24-hour record, --json, {c}"] for c in ("1 CPU", "2 CPUs", f"{cpus} CPUs"))
rows = []
def row(what, value, target, met):
    rows.append((what, value, target, "met" if met else "NOT met"))
row(f"24-hour --json, wall, {cpus} CPUs", "%.1f ± %.1f ms" % ms(every), "<= 8 ms", ms(every)[0] <= 8)
row("24-hour --json, wall, 1 CPU", "%.1f ± %.1f ms" % ms(one), "<= 25 ms", ms(one)[0] <= 25)
row("24-hour --json, wall, 2 CPUs against 1", "%.2f x" % (ms(two)[0] / ms(one)[0]), "<= 1 (never slower)",
    ms(two)[0] <= ms(one)[0])
t = runs("threads")
walls = [ms(t[f"24-hour record, --json, --threads {n}"])[0] for n in (1, 2, 4, 8, cpus)]
cpus_used = [cpu(t[f"24-hour record, --json, --threads {n}"]) for n in (1, 2, 4, 8, cpus)]
row(f"24-hour --json, --threads 1/2/4/8/{cpus}, wall", " / ".join("%.1f" % w for w in walls) + " ms",
    "never slower with more", all(b <= a for a, b in zip(walls, walls[1:])))
row(f"24-hour --json, --threads 1/2/4/8/{cpus}, CPU", " / ".join("%.0f" % c for c in cpus_used) + " ms",
    "<= 1.3 x of 1 thread", max(cpus_used) <= 1.3 * cpus_used[0])
row(f"24-hour --json, CPU time, {cpus} CPUs against 1", "%.2f x (%.1f / %.1f ms)" % (cpu(every) / cpu(one), cpu(every), cpu(one)),
    "<= 1.3 x", cpu(every) <= 1.3 * cpu(one))
if numpy:
    n = runs("numpy")
    ours, theirs = ms(n[f"24-hour record, --json, {cpus} CPUs"])[0], ms(n["24-hour record, numpy"])[0]
    row(f"24-hour --json on {cpus} CPUs against numpy", "1/%.0f (%.1f / %.0f ms)" % (theirs / ours, ours, theirs),
        "<= 1/25", ours * 25 <= theirs)
s = runs("study", "study1")
s1 = ms(s[f"{hours} one-hour records, --summary-csv, 1 CPU"])[0]
sn = ms(s[f"{hours} one-hour records, --summary-csv, {cpus} CPUs"])[0]
row(f"{hours} one-hour records, --summary-csv, {cpus} CPUs", "%.0f ms" % sn, "<= 1000 ms (1,000 records)", sn <= 1000)
row(f"  the same on {cpus} CPUs against 1 CPU ({s1:.0f} ms)", "%.1f x faster" % (s1 / sn), ">= 10 x", s1 >= 10 * sn)
row("every output, --threads 1/2/4/8/0", "byte-identical" if identical else "DIFFERENT", "byte-identical", identical)
if benchmarks:
    c, a = bench("core_bench"), bench("artefacts_bench")
    window = c["BM_AnalyseWindow"][0] * 1000
    row("one window, alone, 1 CPU (Google Benchmark)", "%.2f us" % window, "<= 1.3 us", window <= 1.3)
    day, b = c["BM_AnalyseDayRecord/threads:1/real_time"]
    row("  one window of the 24-hour record, 1 CPU", "%.2f us" % (b["per_window"] * 1e6), "<= 1.3 us",
        b["per_window"] * 1e6 <= 1.3)
    ind = c["BM_IndicesDayRecord"][0]
    row("indices of 100,000 beats, 1 CPU", "%.1f ms" % ind, "<= 100 ms", ind <= 100)
    det = a["BM_DetectArtefacts/artefacts:1"][0]
    cor = a["BM_CorrectArtefacts/artefacts:1"][0]
    row("artefacts of 100,000 beats (3 %), detection, 1 CPU", "%.1f ms" % det, "<= 10 ms", det <= 10)
    row("  detection and correction, 1 CPU", "%.1f ms" % cor, "<= 10 ms", cor <= 10)
width = max(len(r[0]) for r in rows)
for what, value, target, met in rows:
    print(f"  {what:<{width}}  {value:<36} {target:<24} {met}")
EOF
