#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds Ohmix into a build directory (default: build).
# Usage: scripts/build.sh [BUILD_DIR] [extra cmake arguments...]
# OHMIX_JOBS sets the parallelism (default: the number of processors).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-"$top/build"}
[ $# -gt 0 ] && shift
cmake -S "$top" -B "$dir" -G Ninja "$@"
cmake --build "$dir" --parallel "${OHMIX_JOBS:-$(nproc)}"
