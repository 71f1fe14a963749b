#!/usr/bin/env bash
# Times the start of the desktop window: from starting kest-hrv to the end of the window's first
# complete paint (chart, memo and grid), over RUNS runs (default 10). The program reports the
# moment itself (KEST_HRV_STARTUP_PROBE) and quits. The first run is the cold one; with
# --drop-caches (root) the page cache is dropped before it, so the libraries and fonts come from
# disk. Uses the display in $DISPLAY, or else a private Xvfb screen of 1920x1080 when Xvfb is
# installed, or else Qt's offscreen platform.
#   scripts/startup-time.sh [--drop-caches] [path/to/kest-hrv]
set -euo pipefail
cd "$(dirname "$0")/.."

drop=0
if [ "${1:-}" = "--drop-caches" ]; then
    drop=1
    shift
fi
app=${1:-build/release/src/app/kest-hrv}
runs=${RUNS:-10}
if [ ! -x "$app" ]; then
    echo "startup-time.sh: $app not found; build it first (cmake --preset release && cmake --build --preset release)" >&2
    exit 2
fi

. scripts/window_display.sh
use_window_display 90

if [ "$drop" = 1 ]; then
    sync
    echo 3 >/proc/sys/vm/drop_caches
fi

times=()
for i in $(seq "$runs"); do
    start=$(date +%s%N)
    if ! painted=$(KEST_HRV_STARTUP_PROBE=1 "$app" 2>/tmp/kest-startup.$$); then
        cat /tmp/kest-startup.$$ >&2
        rm -f /tmp/kest-startup.$$
        exit 1
    fi
    rm -f /tmp/kest-startup.$$
    ms=$(( (painted - start) / 1000000 ))
    times+=("$ms")
    if [ "$i" = 1 ]; then
        echo "first run: $ms ms"
    fi
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | sed -n "$(( (runs + 1) / 2 ))p")
echo "start to first paint on $where, $runs runs, $(nproc) cores: median $median ms," \
     "min $(echo "$sorted" | head -1) ms, max $(echo "$sorted" | tail -1) ms"
