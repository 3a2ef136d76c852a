#!/usr/bin/env bash
# The whole test suite again, built with AddressSanitizer (LeakSanitizer on) and
# UndefinedBehaviorSanitizer, in ${BUILD_DIR:-build-sanitize}.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$root/build-sanitize}"
export CMAKE_ARGS="-DPHREG_SANITIZE=ON -DPHREG_BENCHMARKS=OFF"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
exec "$root/test.sh" "$@"
