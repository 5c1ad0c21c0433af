#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What ohmix-log costs, both figures in one run:
#  1. live: ohmix-sim streams VC820 frames at 2 frames/s into a pseudo-terminal; ohmix-log reads
#     it for SECONDS (default 30) into a pipe. Wake-ups are the voluntary context switches that
#     /proc/PID/status counts between the first record and the end, per second and per frame.
#  2. throughput: 10^6 VC820 frames from `ohmix-sim --rate 0 --output FILE` through
#     `ohmix-log --input FILE`, against one awk pass over ohmix-log's own output.
# Usage: bench/ohmix-log-cost.sh [BUILD_DIR [SECONDS [FRAMES [ROUNDS]]]]
set -euo pipefail

build=${1:-build}
seconds=${2:-30}
frames=${3:-1000000}
rounds=${4:-9}
sim=$build/bin/ohmix-sim
log=$build/bin/ohmix-log
for tool in "$sim" "$log"; do
    [ -x "$tool" ] || { echo "missing $tool (build first)" >&2; exit 1; }
done

work=$(mktemp -d)
simPid=
logPid=
cleanup() {
    [ -n "$logPid" ] && kill "$logPid" 2>/dev/null || true
    [ -n "$simPid" ] && kill "$simPid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

field() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/status"; }
# user + system CPU time of a process in clock ticks
cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
ticks=$(getconf CLK_TCK)

# --- 1. live logging on a pseudo-terminal ---
mkfifo "$work/sim.out"
"$sim" --protocol VC820 --wave sine --rate 2 >"$work/sim.out" 2>"$work/sim.err" &
simPid=$!
exec 3<"$work/sim.out"
read -r pty <&3
mkfifo "$work/log.out"
cat <"$work/log.out" >"$work/live.tsv" &
"$log" --protocol VC820 --external-setup --port "$pty" >"$work/log.out" 2>"$work/log.err" &
logPid=$!
# Starts counting once the first record is out, so that start-up is not counted.
for _ in $(seq 50); do [ -s "$work/live.tsv" ] && break; sleep 0.1; done
[ -s "$work/live.tsv" ] || { echo "ohmix-log wrote no record:" >&2; cat "$work/log.err" >&2; exit 1; }
records0=$(wc -l <"$work/live.tsv")
switches0=$(field "$logPid" voluntary_ctxt_switches)
cpu0=$(cpu "$logPid"); simCpu0=$(cpu "$simPid")
sleep "$seconds"
records1=$(wc -l <"$work/live.tsv")
switches1=$(field "$logPid" voluntary_ctxt_switches)
cpu1=$(cpu "$logPid"); simCpu1=$(cpu "$simPid")
kill "$logPid"; logPid=
kill "$simPid"; simPid=
exec 3<&-
wait 2>/dev/null || true

records=$((records1 - records0))
switches=$((switches1 - switches0))
awk -v s="$switches" -v r="$records" -v t="$seconds" -v c="$((cpu1 - cpu0))" -v sc="$((simCpu1 - simCpu0))" -v hz="$ticks" 'BEGIN {
    printf "live: %d records in %d s, %d voluntary context switches: %.2f per second, %.2f per frame (goal: at most 2 per frame + 1 per second: %.2f)\n",
        r, t, s, s / t, r ? s / r : 0, r ? 2 * r / t + 1 : 0
    printf "live: CPU ohmix-log %.2f s, ohmix-sim %.2f s\n", c / hz, sc / hz
}'

# --- 2. decoding a file of frames ---
# The machine is shared: ohmix-log and awk run in turns, ROUNDS times, and each round gives
# one ratio; the median of the rounds is the figure, the lowest and highest show the noise.
"$sim" --protocol VC820 --wave sine --rate 0 --count "$frames" --output "$work/frames.bin"
now() { date +%s.%N; }
for _ in $(seq "$rounds"); do
    t0=$(now)
    "$log" --protocol VC820 --input "$work/frames.bin" >"$work/frames.tsv" 2>/dev/null
    t1=$(now)
    awk -F'\t' '{s+=$3} END {print s}' "$work/frames.tsv" >/dev/null
    t2=$(now)
    echo "$t0 $t1 $t2"
done >"$work/rounds"
rows=$(wc -l <"$work/frames.tsv")
awk -v n="$rows" '{ log_[NR] = $2 - $1; awk_[NR] = $3 - $2; ratio[NR] = log_[NR] / awk_[NR] }
END {
    # insertion sort of the ratios, and the times of the median round
    for (i = 1; i <= NR; ++i) order[i] = i
    for (i = 2; i <= NR; ++i)
        for (j = i; j > 1 && ratio[order[j]] < ratio[order[j - 1]]; --j) { t = order[j]; order[j] = order[j - 1]; order[j - 1] = t }
    m = order[int((NR + 1) / 2)]
    printf "input: %d records, median of %d rounds: ohmix-log %.3f s (%.2f M frames/s), awk %.3f s, ratio %.2f (lowest %.2f, highest %.2f; goal: at most 2)\n",
        n, NR, log_[m], n / log_[m] / 1e6, awk_[m], ratio[m], ratio[order[1]], ratio[order[NR]]
}' "$work/rounds"
