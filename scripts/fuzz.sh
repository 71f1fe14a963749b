#!/usr/bin/env bash
# Builds the readers' libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer;
# 'fuzz' preset, build/fuzz) and runs them for SECONDS seconds in all (default 60: two thirds for
# the record reader, the rest for the signal readers) on copies of their seed corpora, inputs up
# to 64 KiB. Exits non-zero when it finds a crash; the input that caused it is
# kept in build/fuzz/artifacts/ (run the fuzzer on that file to reproduce it).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target rr_reader_fuzz signal_reader_fuzz
signal_seconds=$((seconds / 3))
reader_seconds=$((seconds - signal_seconds))

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r fuzz/corpus "$work/corpus"
cp -r fuzz/signal_corpus "$work/signal_corpus"
mkdir -p build/fuzz/artifacts
./build/fuzz/fuzz/rr_reader_fuzz "$work/corpus" \
    -max_total_time="$reader_seconds" -max_len=65536 -dict=fuzz/rr_reader.dict \
    -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1
if [ "$signal_seconds" -gt 0 ]; then
    ./build/fuzz/fuzz/signal_reader_fuzz "$work/signal_corpus" \
        -max_total_time="$signal_seconds" -max_len=65536 \
        -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1
fi
