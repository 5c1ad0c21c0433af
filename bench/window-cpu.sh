#!/bin/bash
# What the window costs while it waits on a meter, side by side in one run:
#   reference            an empty Qt window of the same size on the same display
#   connected            Ohmix connected to ohmix-sim (VC820, 2 frames/s), not recording
#   recording N          connected and recording one sample a second, N samples held before
#                        the first live one, the plot showing all of them
# Each window gets its own simulated meter on a pseudo-terminal and its own configuration.
# CPU is utime + stime from /proc/PID/stat over SECONDS, counted from SETTLE seconds (default 35)
# after every window has finished setting up: under Qt 6 the raster engine leaves helper threads
# from the first paints, which end 30 s after their last use, and their ends are no part of
# waiting on a meter. Without a DISPLAY the windows go to an Xvfb of their own.
# Usage: [SETTLE=S] bench/window-cpu.sh [BUILD_DIR [SECONDS [HELD...]]]   (defaults build, 30, 10000000)
set -euo pipefail

build=${1:-build}
seconds=${2:-30}
shift $(( $# < 2 ? $# : 2 ))
held=("$@")
[ ${#held[@]} -gt 0 ] || held=(10000000)
sim=$build/bin/ohmix-sim
win=$build/bin/window_cpu
for tool in "$sim" "$win"; do
    [ -x "$tool" ] || { echo "missing $tool (build first)" >&2; exit 1; }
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
ticks=$(getconf CLK_TCK)

# One instance: NAME, then the window_cpu arguments. Sets up its meter and configuration.
names=()
winPids=()
start() {
    local name=$1; shift
    local dir=$work/$name
    mkdir -p "$dir/config/Ohmix"
    local size=120 length=3600 unit=0
    # The window spans the whole store; a span counts up to 99999 of its unit (hours: 2).
    if [ "$1" = recording ]; then
        size=$2; length=$2
        if [ "$2" -gt 99999 ]; then size=$(( ($2 + 3599) / 3600 )); length=$size; unit=2; fi
    fi
    "$sim" --protocol VC820 --mode dc-volts --wave sine --value 3 --rate 2 --link "$dir/meter" \
        >"$dir/sim.out" 2>"$dir/sim.err" &
    pids+=($!)
    for _ in $(seq 100); do [ -s "$dir/sim.out" ] && break; sleep 0.1; done
    [ -s "$dir/sim.out" ] || { echo "ohmix-sim did not start:" >&2; cat "$dir/sim.err" >&2; exit 1; }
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
size=$size
size-unit=$unit
length=$length
length-unit=$unit

[Position]
x=0
y=0
width=1700
height=800
CONF
    mkfifo "$dir/out"
    XDG_CONFIG_HOME="$dir/config" HOME="$dir" "$win" "$@" >"$dir/out" 2>"$dir/err" &
    pids+=($!)
    winPids+=($!)
    names+=("$name")
    exec {fd}<"$dir/out"
    eval "fd_$name=$fd"
}

start reference reference
start connected connected
for n in "${held[@]}"; do start "recording_$n" recording "$n"; done

# Every window says "ready" once it is set up (the largest stores take a while to fill).
for name in "${names[@]}"; do
    fdVar="fd_$name"
    line=
    read -r -t 300 line <&"${!fdVar}" || true
    [ "$line" = ready ] || { echo "$name did not get ready:" >&2; cat "$work/$name/err" >&2; exit 1; }
done
sleep "${SETTLE:-35}" # the first paints, the first frames of the meters, and what they leave behind

before=()
for p in "${winPids[@]}"; do before+=("$(cpu "$p")"); done
sleep "$seconds"
after=()
for p in "${winPids[@]}"; do
    kill -0 "$p" 2>/dev/null || { echo "a window ended during the measurement" >&2; exit 1; }
    after+=("$(cpu "$p")")
done

printf "%-22s %10s %8s\n" window "CPU [s]" "core %"
for i in "${!names[@]}"; do
    awk -v n="${names[$i]}" -v c="$((after[i] - before[i]))" -v hz="$ticks" -v t="$seconds" \
        'BEGIN { printf "%-22s %10.2f %7.2f%%\n", n, c / hz, 100 * c / hz / t }'
done
