#!/usr/bin/env bash
# Builds the record reader's libFuzzer target (clang, AddressSanitizer, UndefinedBehaviorSanitizer;
# 'fuzz' preset, build/fuzz) and runs it for SECONDS seconds (default 60) on a copy of the seed
# corpus, inputs up to 64 KiB. Exits non-zero when it finds a crash; the input that caused it is
# kept in build/fuzz/artifacts/ (run the fuzzer on that file to reproduce it).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target rr_reader_fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r fuzz/corpus "$work/corpus"
mkdir -p build/fuzz/artifacts
./build/fuzz/fuzz/rr_reader_fuzz "$work/corpus" \
    -max_total_time="$seconds" -max_len=65536 -dict=fuzz/rr_reader.dict \
    -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1
