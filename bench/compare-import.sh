#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the recorder's import of a file of 10^6 rows against one awk pass that sums
# the value column of the same file, and prints import time / awk time.
# Goal: a ratio of at most 1.
# Usage: bench/compare-import.sh [BUILD_DIR]   (default: build next to this folder)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$top/build"}
bench="$build/bin/bm_recorder_io"
[ -x "$bench" ] || { echo "missing $bench: build first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/rows.txt"
rows=1000000

# One row per second from 1 January 2025 on, as the export writes them.
awk -v n="$rows" 'BEGIN {
    for (i = 0; i < n; i++) {
        s = i % 86400
        printf "%02d.01.2025\t%02d:%02d:%02d\t%.6f\tV\n", 1 + int(i / 86400), int(s / 3600), int(s / 60) % 60, s % 60, 230 * sin(i * 0.001) - 0.5
    }
}' > "$file"

# Import: the benchmark's mean wall time per iteration, in seconds.
import=$(OHMIX_BENCH_IMPORT_FILE="$file" QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
    "$bench" --benchmark_filter="^BM_Import/$rows\$" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, '/_mean"?,/ { t = $3; u = $5; gsub(/"/, "", u)
        f = (u == "ns") ? 1e-9 : (u == "us") ? 1e-6 : (u == "ms") ? 1e-3 : 1
        printf "%.6f", t * f }')
[ -n "$import" ] || { echo "the import benchmark gave no time" >&2; exit 1; }

# awk: best of five passes over the same (cached) file.
best=""
for run in 1 2 3 4 5; do
    t0=$(date +%s%N)
    awk -F'\t' '{s+=$3} END {print s}' "$file" > /dev/null
    t1=$(date +%s%N)
    t=$(( t1 - t0 ))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
done
awk_s=$(awk -v ns="$best" 'BEGIN { printf "%.6f", ns / 1e9 }')

awk -v i="$import" -v a="$awk_s" -v n="$rows" 'BEGIN {
    printf "rows %d: import %.1f ms, awk %.1f ms, ratio import/awk %.2f\n", n, i * 1000, a * 1000, i / a
}'
