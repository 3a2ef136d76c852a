#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into ${FUZZ_BUILD_DIR:-build-fuzz}.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
"$root/scripts/deps.sh" clang libclang-rt-14-dev
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DPHREG_FUZZ=ON -DPHREG_BENCHMARKS=OFF
fi
cmake --build "$build" --target fuzzers --parallel "$(nproc)"
