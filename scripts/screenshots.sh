#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the pictures in docs/screenshots/ from the real program on a virtual X server:
# the main window recording a simulated meter, the preferences dialog on each of its
# seven pages, the tip of the day and the about box. Needs a build (scripts/build.sh),
# xvfb-run, xdotool and ImageMagick's import. Takes about a minute.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"
out="$top/docs/screenshots"

for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshots.sh: $tool is missing" >&2; exit 1; }
done
[ -x "$build/bin/ohmix" ] && [ -x "$build/bin/ohmix-sim" ] || {
  echo "screenshots.sh: build first (scripts/build.sh)" >&2; exit 1; }

# Run the rest on a virtual X server of its own.
if [ -z "${OHMIX_SHOTS_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x960x24" env OHMIX_SHOTS_DISPLAY=1 "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/ohmix-shots.XXXXXX")
sim_pid=""
ohmix_pid=""
cleanup() {
  [ -n "$ohmix_pid" ] && kill "$ohmix_pid" 2>/dev/null
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$out" "$work/config/Ohmix"

meter="$work/meter"
"$build/bin/ohmix-sim" --protocol VC820 --mode dc-volts --wave sine --value 3 --rate 2 \
  --link "$meter" >"$work/sim.out" &
sim_pid=$!
until [ -s "$work/sim.out" ]; do sleep 0.1; done

# $1: whether the tip of the day shows at start-up.
write_config() {
  cat >"$work/config/Ohmix/Ohmix.conf" <<EOF
[Ohmix]
version=0
revision=84
show-tip=$1
tip-id=0

[Port%20settings]
device=$meter

[DMM]
model=Manual
data-format=5
external-setup=true

[Sample]
rate=1
rate-unit=0

[Window]
size=60
size-unit=0

[Position]
x=0
y=0
width=900
height=640
EOF
}

start_ohmix() {
  XDG_CONFIG_HOME="$work/config" HOME="$work" "$build/bin/ohmix" 2>>"$work/ohmix.err" &
  ohmix_pid=$!
  main=$(xdotool search --sync --name '^Ohmix 0\.9\.8$' | head -n 1)
}

# $1: window title (a regular expression), $2: picture name.
shoot() {
  wid=$(xdotool search --sync --name "$1" | head -n 1)
  # Let the window finish its first paint before it is taken.
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  sleep 0.5
  import -window "$wid" "$out/$2.png"
  echo "docs/screenshots/$2.png"
}

# Ended from outside: the recording would otherwise bring up the unsaved-data question,
# and this configuration is thrown away anyway.
quit_ohmix() {
  kill "$ohmix_pid" 2>/dev/null || true
  wait "$ohmix_pid" 2>/dev/null || true
  ohmix_pid=""
}

# 1. Recording: Connect, Start, and some 45 s of a 3 V sine of 16 s.
write_config false
start_ohmix
xdotool windowfocus --sync "$main" key ctrl+c
sleep 2
xdotool key ctrl+s
sleep 45
shoot '^Ohmix 0\.9\.8$' mainwin-recording

# 2. The preferences dialog, page by page (the page list has the focus).
xdotool windowfocus --sync "$main" key F2
dialog=$(xdotool search --sync --name '^Ohmix: Preferences$' | head -n 1)
xdotool windowfocus --sync "$dialog" key Home
for page in 0 1 2 3 4 5 6; do
  shoot '^Ohmix: Preferences$' "preferences-$page"
  xdotool key Down
done
xdotool key Escape

# 3. The about box.
xdotool windowfocus --sync "$main" key alt+h o
shoot '^Ohmix: Welcome!$' about
xdotool key Return
quit_ohmix

# 4. The tip of the day, as it comes up at start-up.
write_config true
start_ohmix
shoot '^Ohmix: Tip of the day$' tipdlg
xdotool key Escape
quit_ohmix
