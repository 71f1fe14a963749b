#!/usr/bin/env bash
# Installs what is missing and runs every test: the whole suite (dev preset, warnings as errors),
# the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, and the reader's
# fuzzer for a bounded time (FUZZ_SECONDS, default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)

echo "== dev build and tests"
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"

echo "== asan+ubsan build and tests"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

if [ -x scripts/fuzz.sh ]; then
    echo "== fuzzing"
    ./scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
fi
echo "All tests passed."
