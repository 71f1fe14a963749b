#!/usr/bin/env bash
# Installs what is missing and runs every test: the whole suite (the 'ci' preset: dev, with
# warnings as errors, less its debug information and the benchmarks, which scripts/run.sh builds),
# the core's and the terminal's suites again under AddressSanitizer and UndefinedBehaviorSanitizer
# ('ci-asan': line tables only; the 'asan' preset adds the window), and the readers' fuzzers for a
# bounded time (FUZZ_SECONDS, default 60). Each stage says how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)

start=$SECONDS
stage() { echo "== $1 ($((SECONDS - start)) s so far)"; }

stage "dev build and tests"
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"

stage "asan+ubsan build and tests"
cmake --preset ci-asan >/dev/null
cmake --build --preset ci-asan -j "$jobs"
ctest --preset ci-asan -j "$jobs"

if [ -x scripts/fuzz.sh ]; then
    stage "fuzzing"
    ./scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
fi
stage "done"
echo "All tests passed."
