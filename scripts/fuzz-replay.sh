#!/usr/bin/env bash
# Runs every fuzz target once over its seed corpus: each seed must keep every property.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
FUZZ_BUILD_DIR="$build" "$root/scripts/fuzz-build.sh"
cd "$build"
ctest --output-on-failure -L fuzz
