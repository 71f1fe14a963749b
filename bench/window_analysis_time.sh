#!/usr/bin/env bash
# Times "Analysis RR" in the desktop window on a long record: from choosing the command to the end
# of the memo's and the grid's next paint (the program reports it, KEST_HRV_ANALYSIS_PROBE), over
# RUNS runs (default 10), each a fresh start of the window on FILE. Uses the display in $DISPLAY,
# or else a private Xvfb screen of 1920x1080 when Xvfb is installed, or else Qt's offscreen platform.
# Prefix with `taskset -c N` to time it on one CPU.
#   bench/window_analysis_time.sh FILE [path/to/kest-hrv]
set -euo pipefail
cd "$(dirname "$0")/.."

file=${1:?usage: bench/window_analysis_time.sh FILE [path/to/kest-hrv]}
app=${2:-build/release/src/app/kest-hrv}
runs=${RUNS:-10}
if [ ! -x "$app" ]; then
    echo "window_analysis_time.sh: $app not found; build it first (cmake --preset release && cmake --build --preset release)" >&2
    exit 2
fi

. scripts/window_display.sh
use_window_display 80

times=()
for _ in $(seq "$runs"); do
    ns=$(KEST_HRV_ANALYSIS_PROBE=1 "$app" "$file" 2>/dev/null)
    times+=("$(awk -v ns="$ns" 'BEGIN { printf "%.1f", ns / 1e6 }')")
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | sed -n "$(( (runs + 1) / 2 ))p")
echo "\"Analysis RR\" to painted results, $(wc -l <"$file") lines, on $where, $runs runs," \
     "$(nproc) CPUs available: median $median ms, min $(echo "$sorted" | head -1) ms," \
     "max $(echo "$sorted" | tail -1) ms"
