#!/usr/bin/env bash
# The whole test suite again, built with AddressSanitizer (LeakSanitizer on) and
# UndefinedBehaviorSanitizer, in ${BUILD_DIR:-build-sanitize}; then the report engine's tests and the
# export's, whose PDF pages are drawn on every core, built with ThreadSanitizer in build-tsan/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$root/build-sanitize}" CMAKE_ARGS="-DPHREG_SANITIZE=ON -DPHREG_BENCHMARKS=OFF" \
  ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
  "$root/test.sh" "$@"

tsan="${TSAN_BUILD_DIR:-$root/build-tsan}"
if [ ! -f "$tsan/build.ninja" ]; then
  cmake -S "$root" -B "$tsan" -G Ninja -DPHREG_TSAN=ON -DPHREG_BENCHMARKS=OFF ${CMAKE_ARGS:-}
fi
cmake --build "$tsan" --parallel "$(nproc)" --target tst_report tst_phreport phreport
cd "$tsan"
QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=$root/tests/tsan.supp" \
  ctest --output-on-failure --timeout 900 -R '^(tst_report|tst_phreport)$'
