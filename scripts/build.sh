#!/bin/sh
# Configures and builds Ohmix into a build directory (default: build).
# Usage: scripts/build.sh [BUILD_DIR] [extra cmake arguments...]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-"$top/build"}
[ $# -gt 0 ] && shift
cmake -S "$top" -B "$dir" -G Ninja "$@"
cmake --build "$dir" --parallel "$(nproc)"
