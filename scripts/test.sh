#!/bin/sh
# Installs what is missing, builds everything and runs the whole test suite, then the
# hardening runs: the suite again under AddressSanitizer and UndefinedBehaviorSanitizer
# (scripts/test-sanitized.sh) and the fuzz targets (scripts/fuzz.sh).
# OHMIX_SKIP_HARDENING=1 stops after the normal suite; OHMIX_JOBS sets the parallelism.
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
dir="$top/build"
"$top/scripts/build.sh" "$dir"
phase build
(cd "$dir" && ctest --output-on-failure --parallel "${OHMIX_JOBS:-$(nproc)}")
phase tests
[ "${OHMIX_SKIP_HARDENING:-0}" = 1 ] && exit 0
"$top/scripts/test-sanitized.sh"
phase "sanitizer build and tests"
"$top/scripts/fuzz.sh"
phase "fuzz build, corpus replay and fuzzing"
