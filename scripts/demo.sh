#!/bin/sh
# Installs what is missing, builds, and runs Ohmix's main job.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
"$top/scripts/build.sh" "$top/build"
echo "Nothing to run yet."
