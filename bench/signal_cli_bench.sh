#!/usr/bin/env bash
# Times whole runs of kest-hrv-cli on signal records, on one CPU (taskset), with hyperfine:
#   - a 30-minute two-lead WFDB record at 360 Hz (format 212), --json, beats by the detector and
#     from its annotations (target: 30 ms),
#   - a 24-hour two-lead EDF record at 250 Hz, --json, beats by the detector (target: 1 s).
# The records are written by bench/make_signal_records.py (Debian's python3-numpy) to a
# temporary folder and removed afterwards.
#
#   bench/signal_cli_bench.sh [BUILD_DIR] [CPU]     (default: build/release, CPU 2)
set -euo pipefail

build=${1:-build/release}
cpu=${2:-2}
cli=$build/src/cli/kest-hrv-cli
here=$(cd "$(dirname "$0")" && pwd)
for tool in hyperfine taskset; do
    command -v "$tool" >/dev/null || { echo "signal_cli_bench.sh: $tool is missing" >&2; exit 1; }
done
[ -x "$cli" ] || { echo "signal_cli_bench.sh: $cli is missing; build $build first" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
/usr/bin/python3 "$here/make_signal_records.py" "$tmp"

hyperfine -N --warmup 3 --runs 20 \
    "taskset -c $cpu $cli --json $tmp/wfdb30" \
    "taskset -c $cpu $cli --json --annotations atr $tmp/wfdb30"
hyperfine -N --warmup 1 --runs 5 "taskset -c $cpu $cli --json $tmp/day.edf"
