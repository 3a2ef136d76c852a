#!/usr/bin/env bash
# Runs the report benchmark and the ReportLab peer side by side on the same number of rows and prints
# both figures and their ratio (target: at least 2).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
peer="${PEER:-$root/../shared/bench/peer_reportlab.py}"
rows="${1:-8000}"
ours=$(QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/bench/bench_report" "$rows")
echo "$ours"
theirs=$(/usr/bin/python3 "$peer" "$rows" "$(mktemp --suffix=.pdf)")
echo "peer: $(echo "$theirs" | grep 'generate+pdf')"
a=$(echo "$ours" | awk '/^generate\+pdf:/ {print $2}')
b=$(echo "$theirs" | awk '/^generate\+pdf:/ {print $2}')
echo "ratio: $(python3 -c "print(f'{$a / $b:.2f}')")"
