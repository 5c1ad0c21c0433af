#!/bin/sh
# Installs what is missing, builds everything and runs the whole test suite.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
dir="$top/build"
"$top/scripts/build.sh" "$dir"
cd "$dir"
ctest --output-on-failure --parallel "$(nproc)"
