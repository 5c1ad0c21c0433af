#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, checks that the lines changed since the base commit are formatted
# (scripts/check-format.sh), builds everything and runs the whole test suite twice: with Qt 6
# in build/ and with Qt 5 in build-qt5/ (benchmarks are built with Qt 6 only). Then the
# hardening runs, with Qt 6: the suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer (scripts/test-sanitized.sh) and the fuzz targets (scripts/fuzz.sh).
# OHMIX_SKIP_HARDENING=1 stops after the two suites; OHMIX_JOBS sets the parallelism.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)

phase_start=$(date +%s)
phase() {
  now=$(date +%s)
  echo "== phase '$1' took $((now - phase_start)) s"
  phase_start=$now
}

"$top/scripts/deps.sh"
phase deps
"$top/scripts/check-format.sh"
phase "format of the changed lines"
jobs=${OHMIX_JOBS:-$(nproc)}
"$top/scripts/build.sh" "$top/build" -DOHMIX_QT_MAJOR=6
phase "build with Qt 6"
(cd "$top/build" && ctest --output-on-failure --parallel "$jobs")
phase "tests with Qt 6"
"$top/scripts/build.sh" "$top/build-qt5" -DOHMIX_QT_MAJOR=5 -DOHMIX_BUILD_BENCH=OFF
phase "build with Qt 5"
(cd "$top/build-qt5" && ctest --output-on-failure --parallel "$jobs")
phase "tests with Qt 5"
[ "${OHMIX_SKIP_HARDENING:-0}" = 1 ] && exit 0
"$top/scripts/test-sanitized.sh"
phase "sanitizer build and tests"
"$top/scripts/fuzz.sh"
phase "fuzz build, corpus replay and fuzzing"
