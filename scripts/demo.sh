#!/bin/sh
# Installs what is missing, builds, and runs Ohmix's main job. Until the window exists,
# that is ohmix-log decoding a recorded byte stream of a Voltcraft meter.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
"$top/scripts/build.sh" "$top/build"
exec "$top/build/bin/ohmix-log" --protocol Voltcraft14 --input "$top/tools/samples/voltcraft14.bin"
