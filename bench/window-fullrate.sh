#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the window costs when its meter sends as fast as the window takes the frames, side by
# side in one run:
#   reference            an empty Qt window of the same size on the same display
#   fullrate             Ohmix recording from ohmix-sim --rate 0 (VC820, a sine), no samples held
#   fullrate_<k>         the same with the window of each further BUILD_DIR given (the code
#                        before a change, say), on the same display at the same time
# Each window gets its own simulated meter on a pseudo-terminal and its own configuration.
# CPU is utime + stime from /proc/PID/stat over SECONDS, counted from SETTLE seconds (default 35)
# after every window has set up (see window-cpu.sh). The frames a second are what the window's
# simulated meter wrote into its pseudo-terminal over the same time (its wchar in /proc/PID/io,
# divided by the VC820 frame's 14 bytes), so the CPU per frame can be compared between builds
# that take different numbers of frames. Without a DISPLAY the windows go to an Xvfb of their own.
# Usage: [SETTLE=S] bench/window-fullrate.sh [BUILD_DIR [SECONDS [OTHER_BUILD_DIR...]]]
#        (defaults build, 60)
set -euo pipefail

build=${1:-build}
seconds=${2:-60}
shift $(( $# < 2 ? $# : 2 ))
others=("$@")
frameBytes=14 # one VC820 frame
sim=$build/bin/ohmix-sim
for tool in "$sim" "$build/bin/window_cpu"; do
    [ -x "$tool" ] || { echo "missing $tool (build first)" >&2; exit 1; }
done
for other in "${others[@]}"; do
    [ -x "$other/bin/window_cpu" ] || { echo "missing $other/bin/window_cpu (build first)" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
    command -v Xvfb >/dev/null || { echo "no DISPLAY and no Xvfb" >&2; exit 1; }
    exec 4>"$work/display"
    Xvfb -displayfd 4 -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    export DISPLAY=":$(head -n 1 "$work/display")"
fi

# user + system CPU time of a process in clock ticks
cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# bytes a process has written through write() and its kind
written() { awk '$1 == "wchar:" {print $2}' "/proc/$1/io"; }
ticks=$(getconf CLK_TCK)

# One instance: NAME, the window_cpu program, then its arguments. A recording window gets its
# own meter at full speed and its own configuration.
names=()
winPids=()
simPids=()
start() {
    local name=$1 win=$2; shift 2
    local dir=$work/$name
    mkdir -p "$dir/config/Ohmix"
    if [ "$1" = reference ]; then
        simPids+=(-)
    else
        "$sim" --protocol VC820 --mode dc-volts --wave sine --value 3 --rate 0 --link "$dir/meter" \
            >"$dir/sim.out" 2>"$dir/sim.err" &
        pids+=($!)
        simPids+=($!)
        for _ in $(seq 100); do [ -s "$dir/sim.out" ] && break; sleep 0.1; done
        [ -s "$dir/sim.out" ] || { echo "ohmix-sim did not start:" >&2; cat "$dir/sim.err" >&2; exit 1; }
    fi
    cat >"$dir/config/Ohmix/Ohmix.conf" <<CONF
[Ohmix]
version=0
revision=84
show-tip=false

[Port%20settings]
device=$dir/meter

[DMM]
model=Manual
data-format=5
external-setup=true
display=1
number-of-values=1

[Sample]
rate=1
rate-unit=0

[Window]
size=120
size-unit=0
length=3600
length-unit=0

[Position]
x=0
y=0
width=1700
height=800
CONF
    mkfifo "$dir/out"
    XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state" HOME="$dir" "$win" "$@" >"$dir/out" 2>"$dir/err" &
    pids+=($!)
    winPids+=($!)
    names+=("$name")
    exec {fd}<"$dir/out"
    eval "fd_$name=$fd"
}

start reference "$build/bin/window_cpu" reference
start fullrate "$build/bin/window_cpu" recording 0
for k in "${!others[@]}"; do start "fullrate_$((k + 1))" "${others[$k]}/bin/window_cpu" recording 0; done

for name in "${names[@]}"; do
    fdVar="fd_$name"
    line=
    read -r -t 300 line <&"${!fdVar}" || true
    [ "$line" = ready ] || { echo "$name did not get ready:" >&2; cat "$work/$name/err" >&2; exit 1; }
done
sleep "${SETTLE:-35}"

before=()
sentBefore=()
for i in "${!winPids[@]}"; do
    before+=("$(cpu "${winPids[$i]}")")
    if [ "${simPids[$i]}" = - ]; then sentBefore+=(0); else sentBefore+=("$(written "${simPids[$i]}")"); fi
done
sleep "$seconds"
after=()
sentAfter=()
for i in "${!winPids[@]}"; do
    kill -0 "${winPids[$i]}" 2>/dev/null || { echo "a window ended during the measurement" >&2; exit 1; }
    after+=("$(cpu "${winPids[$i]}")")
    if [ "${simPids[$i]}" = - ]; then sentAfter+=(0); else sentAfter+=("$(written "${simPids[$i]}")"); fi
done

printf "%-14s %8s %8s %12s %10s  %s\n" window "CPU [s]" "core %" "frames/s" "us/frame" build
for i in "${!names[@]}"; do
    from=$build
    case ${names[$i]} in
        reference) from=- ;;
        fullrate_*) from=${others[$(( ${names[$i]#fullrate_} - 1 ))]} ;;
    esac
    awk -v n="${names[$i]}" -v c="$((after[i] - before[i]))" -v hz="$ticks" -v t="$seconds" \
        -v b="$((sentAfter[i] - sentBefore[i]))" -v fb="$frameBytes" -v from="$from" \
        'BEGIN { f = b / fb / t; s = c / hz
                 per = "-"; if (f > 0) per = sprintf("%.2f", 1e6 * s / t / f)
                 printf "%-14s %8.2f %7.2f%% %12.0f %10s  %s\n", n, s, 100 * s / t, f, per, from }'
done
