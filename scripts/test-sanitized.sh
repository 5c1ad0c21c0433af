#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the whole project with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# the test suite against it, with Qt 6. Usage: scripts/test-sanitized.sh [BUILD_DIR]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-"$top/build-sanitize"}
"$top/scripts/build.sh" "$dir" -DOHMIX_QT_MAJOR=6 -DOHMIX_SANITIZE=ON -DOHMIX_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
cd "$dir"
# Qt's own libraries are not instrumented; leaks they keep until exit are not ours.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure --parallel "${OHMIX_JOBS:-$(nproc)}"
