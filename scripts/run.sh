#!/usr/bin/env bash
# Installs what is missing, builds KEST.HRV (optimised) and analyses the built-in record in the
# terminal. Extra arguments go to kest-hrv-cli (for example --json, or RR files). Installing and
# building report on stderr, so stdout carries only the analysis.
set -euo pipefail
cd "$(dirname "$0")/.."
{
    ./scripts/install-deps.sh
    cmake --preset release >/dev/null
    cmake --build --preset release
} >&2
exec ./build/release/src/cli/kest-hrv-cli "$@"
