#!/usr/bin/env bash
# Times the examination store on a synthetic store of 10,000 subjects and 100,000 examinations
# (kest-make-store, about 1.3 GB, written to a temporary folder and removed afterwards):
#   - in the process (kest-store-bench): opening the store with one subject's history, and
#     saving an examination of one hour beyond its analysis;
#   - whole runs of kest-hrv-cli (hyperfine): `exam history --csv` of one subject, and
#     `exam save` of a one-hour record against the normal run of the same record, whose
#     difference is what saving adds to the analysis.
# Prints the targets with what was measured and the CPU count. The machine should be idle.
#
#   bench/store_times.sh [BUILD_DIR]     (default: build/release, configured with the benchmarks)
#
# With KEST_STORE_DB=postgresql://... the store is written on that server instead of a temporary
# file: name an empty database or schema (what is written stays there).
set -euo pipefail

build=${1:-build/release}
cli=$build/src/cli/kest-hrv-cli
for tool in "$cli" "$build/bench/kest-make-store" "$build/bench/kest-store-bench" "$build/bench/kest-make-records"; do
    if [ ! -x "$tool" ]; then
        echo "store_times.sh: $tool is missing; build $build first (KEST_BUILD_BENCH=ON)" >&2
        exit 1
    fi
done
if ! command -v hyperfine >/dev/null; then
    echo "store_times.sh: hyperfine is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
db=${KEST_STORE_DB:-$tmp/examinations.sqlite}
echo "writing the store (10,000 subjects, 100,000 examinations)..."
/usr/bin/time -f "  %e s" "$build/bench/kest-make-store" "$db"
if [ -f "$db" ]; then
    ls -l "$db" | awk '{printf "  %.2f GB\n", $5 / 1e9}'
fi
"$build/bench/kest-make-records" "$tmp/hour.txt" 4000 5

echo
"$build/bench/kest-store-bench" "$db"
echo
hyperfine -N --warmup 5 --runs 50 --export-json "$tmp/runs.json" \
    "$cli exam history --csv --subject 4321 --db '$db'" \
    "$cli $tmp/hour.txt" \
    "$cli exam save --subject 17 --date 2027-01-02 $tmp/hour.txt --db '$db'" >/dev/null
python3 - "$tmp/runs.json" <<'PY'
import json, statistics, sys
r = json.load(open(sys.argv[1]))["results"]
ms = [statistics.median(x["times"]) * 1000 for x in r]
print(f"exam history --csv, whole process      median {ms[0]:6.2f} ms   (target <= 30 ms)")
print(f"normal run of a one-hour record         median {ms[1]:6.2f} ms")
print(f"exam save of it, whole process          median {ms[2]:6.2f} ms   "
      f"(saving adds {ms[2] - ms[1]:.2f} ms; target <= 20 ms)")
PY
echo "targets: open + one subject's history <= 50 ms; save of an hour <= 20 ms beyond its analysis"
echo "CPUs: $(nproc), load: $(cut -d' ' -f1-3 /proc/loadavg)"
