#!/usr/bin/env bash
# The report engine beside the ReportLab peer (../shared/bench/peer_reportlab.py: the same page shape
# and the same rows), generate and PDF, in interleaved pairs (each pair runs both, the first of the
# pair alternating), first on every core and then both pinned to one core with taskset. Prints each
# pair's rows per second, the median ratio ours/peer of each set with its spread, and the PDF bytes
# per row of both. Targets: at least 3 on two cores, at least 2 pinned, bytes per row at most the
# peer's. Run it on a quiet machine (`uptime`).
#   bench/compare_peer.sh [ROWS [PAIRS]]      (8,000 rows, 7 pairs; at least 5 pairs)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
peer="${PEER:-$root/../shared/bench/peer_reportlab.py}"
rows="${1:-8000}"
pairs="${2:-7}"
[ "$pairs" -ge 5 ] || { echo "compare_peer.sh: at least 5 pairs" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Rows per second of one run, as each program times its own generate and PDF.
ours() { QT_QPA_PLATFORM=offscreen "$@" "$build/bench/bench_report" "$rows" "$work/ours.pdf" | awk '/^generate\+pdf:/ {print $2}'; }
theirs() { "$@" /usr/bin/python3 "$peer" "$rows" "$work/peer.pdf" | awk -v rows="$rows" '/^seconds:/ {printf "%.0f\n", rows / $2}'; }

# Runs the pairs under a prefix (nothing, or taskset) and prints the median ratio.
compare() {
  local label="$1"; shift
  local ratios=()
  for ((i = 1; i <= pairs; i++)); do
    if ((i % 2)); then a=$(ours "$@"); b=$(theirs "$@"); else b=$(theirs "$@"); a=$(ours "$@"); fi
    r=$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.2f", a / b}')
    ratios+=("$r")
    echo "$label, pair $i: ours $a rows/s, peer $b rows/s, ratio $r"
  done
  printf '%s\n' "${ratios[@]}" | sort -n | awk -v label="$label" '{v[NR] = $1}
    END {m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
         printf "%s: median ratio ours/peer %.2f (min %.2f, max %.2f, %d pairs)\n", label, m, v[1], v[NR], NR}'
}

echo "rows: $rows; load: $(cut -d' ' -f1-3 /proc/loadavg)"
compare "$(nproc) cores" env
compare "pinned to one core" taskset -c 0
awk -v rows="$rows" -v ours="$(stat -c %s "$work/ours.pdf")" -v peer="$(stat -c %s "$work/peer.pdf")" \
  'BEGIN {printf "pdf bytes per row: ours %.1f, peer %.1f\n", ours / rows, peer / rows}'
