#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang++ and Qt 6 (OHMIX_FUZZ=ON, only what they need), replays
# every saved input as a test, then fuzzes each target for a bounded time on a copy of
# its corpus. A crash, a sanitizer report, a time-out or a run past the memory limit
# fails the script; libFuzzer leaves the input that did it in the artefact folder.
# Usage: scripts/fuzz.sh [BUILD_DIR]
# Environment: OHMIX_FUZZ_SECONDS (default 30) per target, OHMIX_FUZZ_TARGETS (default all),
# OHMIX_FUZZ_SEED (default: a fixed seed under CI, so a CI run can be repeated exactly;
# a fresh random one elsewhere).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-"$top/build-fuzz"}
seconds=${OHMIX_FUZZ_SECONDS:-30}
jobs=${OHMIX_JOBS:-$(nproc)}
seed=${OHMIX_FUZZ_SEED:-}
[ -z "$seed" ] && [ "${CI:-}" = true ] && seed=1
seed_option=""
[ -n "$seed" ] && seed_option="-seed=$seed"

cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOHMIX_QT_MAJOR=6 -DOHMIX_FUZZ=ON -DOHMIX_BUILD_TESTS=OFF -DOHMIX_BUILD_BENCH=OFF
cmake --build "$dir" --target fuzz_all --parallel "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:leak_check_at_exit=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/fuzz/lsan.supp}
export QT_QPA_PLATFORM=offscreen

echo "== Replaying the corpus"
(cd "$dir" && ctest --output-on-failure --parallel "$jobs" -L fuzz)

targets=${OHMIX_FUZZ_TARGETS:-$(cd "$top/fuzz/corpus" && ls)}
work="$dir/fuzz-run"
rm -rf "$work"
status=0
for what in $targets; do
  exe="$dir/bin/fuzz_$what"
  [ -x "$exe" ] || { echo "fuzz_$what: not built"; status=1; continue; }
  corpus="$work/$what/corpus"
  artefacts="$work/$what/artefacts"
  mkdir -p "$corpus" "$artefacts"
  cp "$top/fuzz/corpus/$what"/* "$corpus/"
  echo "== fuzz_$what for $seconds s"
  # Each target has a configuration directory of its own, never the user's.
  if XDG_CONFIG_HOME="$work/$what/config" "$exe" $seed_option -max_total_time="$seconds" -rss_limit_mb=2048 \
      -timeout=20 -print_final_stats=1 -artifact_prefix="$artefacts/" "$corpus" >"$work/$what/log" 2>&1; then
    grep -E "^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb)" "$work/$what/log" || true
    echo "   corpus grew from $(ls "$top/fuzz/corpus/$what" | wc -l) to $(ls "$corpus" | wc -l) inputs"
  else
    status=1
    tail -n 60 "$work/$what/log"
    echo "fuzz_$what FAILED; inputs that broke it:"
    ls -l "$artefacts"
  fi
done
exit $status
