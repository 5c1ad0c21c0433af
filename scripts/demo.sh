#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Ohmix against a simulated meter: installs what is missing, builds if needed (in build-demo/,
# Qt 6 where it is found, else Qt 5), starts ohmix-sim on a pseudo-terminal and Ohmix with a
# configuration of its own (a fresh temporary directory, never yours) that points at that
# device. Press Connect, then Start. Closing Ohmix stops the simulator and removes the
# temporary directory.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
# A build of its own with only the programs it runs: no tests, no benchmarks.
build="$top/build-demo"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "demo.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Ohmix is a desktop program; run this inside a graphical session, or try it" >&2
  echo "headless with: xvfb-run -a $0   (you will see nothing, but it runs)." >&2
  exit 1
fi

"$top/scripts/deps.sh" build
cmake -S "$top" -B "$build" -G Ninja -DOHMIX_BUILD_TESTS=OFF -DOHMIX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "${OHMIX_JOBS:-$(nproc)}" --target ohmix ohmix-sim ohmix_translations >/dev/null

demo=$(mktemp -d "${TMPDIR:-/tmp}/ohmix-demo.XXXXXX")
sim_pid=""
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$demo"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The simulated meter: a VC820-type meter on DC volts, a sine of 3 V, two frames a
# second. --link gives the pseudo-terminal a fixed name inside the demo directory.
meter="$demo/meter"
"$build/bin/ohmix-sim" --protocol VC820 --mode dc-volts --wave sine --value 3 --rate 2 \
  --link "$meter" >"$demo/sim.out" 2>"$demo/sim.err" &
sim_pid=$!
# The simulator prints the device path once the pseudo-terminal (and the link) exist.
tries=0
until [ -s "$demo/sim.out" ]; do
  if ! kill -0 "$sim_pid" 2>/dev/null || [ $tries -ge 100 ]; then
    echo "demo.sh: ohmix-sim did not start:" >&2
    cat "$demo/sim.err" >&2
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.1
done

# A current configuration (version 0, revision 84: no first-run box) for this meter.
# External setup: a pseudo-terminal has no modem lines to set. One sample a second,
# two minutes across the graph, no tip of the day.
mkdir -p "$demo/config/Ohmix"
cat >"$demo/config/Ohmix/Ohmix.conf" <<EOF
[Ohmix]
version=0
revision=84
show-tip=false

[Port%20settings]
device=$meter

[DMM]
model=Manual
data-format=5
external-setup=true
display=1
number-of-values=1

[Sample]
rate=1
rate-unit=0
time=3600
time-unit=0

[Window]
size=120
size-unit=0
length=3600
length-unit=0

[Position]
x=100
y=100
width=900
height=640
EOF

echo "Simulated meter on $(head -n 1 "$demo/sim.out") (linked as $meter)."
echo "In Ohmix press Connect (Ctrl+C) to see live values, then Start (Ctrl+S) to record."

# The configuration directory is the demo's own. HOME too, so that Ohmix does not look
# for (and convert) an old ~/.ohmixrc of yours; X keeps its authority file.
XAUTHORITY="${XAUTHORITY:-$HOME/.Xauthority}" XDG_CONFIG_HOME="$demo/config" HOME="$demo" \
  "$build/bin/ohmix" "$@" || true
