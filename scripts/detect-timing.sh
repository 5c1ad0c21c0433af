#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# How long `ohmix-log --detect` takes to find each protocol behind `ohmix-sim --strict-line`
# at the protocol's usual line, and how long it takes to give up on a silent meter.
# Usage: scripts/detect-timing.sh [BUILD_DIR]   (default: build)
set -eu
bin="${1:-build}/bin"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT INT TERM

now() { date +%s.%N; }

measure() { # name, then the simulator's arguments
    name=$1
    shift
    "$bin/ohmix-sim" "$@" --link "$dir/meter" >"$dir/sim.out" 2>&1 &
    sim=$!
    while [ ! -s "$dir/sim.out" ]; do sleep 0.05; done
    start=$(now)
    set +e
    found=$("$bin/ohmix-log" --detect --port "$dir/meter" 2>/dev/null)
    code=$?
    set -e
    end=$(now)
    kill "$sim"
    wait "$sim" 2>/dev/null || true
    printf '%-16s %6.1f s  exit %d  %s\n' "$name" "$(echo "$end - $start" | bc)" "$code" "$found"
}

for protocol in Metex14Polling PeakTech11 Voltcraft14 Voltcraft15 M9803R VC820 IsoTech22 VC940 QM1537 RS22812 VC870; do
    measure "$protocol" --protocol "$protocol" --strict-line
done
measure "silent" --protocol VC820 --silent
