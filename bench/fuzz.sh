#!/usr/bin/env bash
# Fuzzes each target (or the ones named) for SECONDS each, starting from its seed corpus, and prints
# libFuzzer's final figures: runs, runs a second, coverage and corpus size. New inputs stay in
# build-fuzz/corpus/<target>; an input that breaks a property, or hangs or leaks, is kept as
# build-fuzz/<target>-crash-* (-timeout-*, -leak-*), and each target reports only what its own run found.
#   bench/fuzz.sh SECONDS [fuzz_rewriter fuzz_settings fuzz_logo fuzz_anomalies fuzz_pdf]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:?usage: bench/fuzz.sh SECONDS [target...]}"
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_rewriter fuzz_settings fuzz_logo fuzz_anomalies fuzz_pdf)
FUZZ_BUILD_DIR="$build" "$root/scripts/fuzz-build.sh"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 LSAN_OPTIONS=suppressions=$root/fuzz/lsan.supp
broken=0
for t in "${targets[@]}"; do
  work="$build/corpus/$t"
  mkdir -p "$work"
  seeds=("$root/fuzz/corpus/$t")
  [ "$t" = fuzz_rewriter ] && seeds+=("$root/src/reports/ph_register/sql")
  echo "== $t: ${seconds}s"
  # Each target's findings carry its name and are looked for among the files of its own run only.
  stamp="$build/.fuzz-$t.started"
  touch "$stamp"
  (cd "$build" && "./fuzz/$t" -max_total_time="$seconds" -print_final_stats=1 -timeout=20 -artifact_prefix="$build/$t-" \
     "$work" "${seeds[@]}" 2>&1 |
     grep -E "^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)|^#[0-9]+ +DONE|ERROR|property broken" || true)
  found=$(find "$build" -maxdepth 1 -newer "$stamp" \( -name "$t-crash-*" -o -name "$t-timeout-*" -o -name "$t-oom-*" -o -name "$t-leak-*" \) -print)
  rm -f "$stamp"
  if [ -n "$found" ]; then
    echo "$t: inputs that break it:" $found >&2
    broken=1
  fi
done
exit "$broken"
