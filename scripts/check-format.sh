#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that the C++ lines (.cpp, .h) changed since a base commit are laid out as
# .clang-format says. The tree as a whole is not held to it: a file is brought into the format
# line by line as it is touched. Prints clang-format's diff of the lines that are not and exits
# 1; exits 0 when all are. Changes not yet committed to tracked files count too, so it can be
# run before a commit. A moved or renamed file counts with the lines changed in the move only.
#   scripts/check-format.sh          check
#   scripts/check-format.sh --fix    format those lines in place instead
# The base commit is
#   - $OHMIX_FORMAT_BASE when set (any commit name git knows);
#   - else, when HEAD is not origin/main (a branch, or local commits not yet on main), the
#     merge base with origin/main: the lines the branch changes;
#   - else (a clean clone of main, as CI runs it, or a checkout without origin/main) the
#     commit before the newest one that changed .clang-format: every line changed since the
#     format rules last changed. HEAD's parent would check the newest commit alone, often
#     one that touches no C++ at all, and the check could then never fail there.
#     A clone too shallow to hold that commit is an error (git fetch --unshallow, or set
#     OHMIX_FORMAT_BASE), never a silent pass.
# Needs clang-format (scripts/deps.sh installs it) and git; outside a git checkout there is
# nothing to compare with and it says so and exits 0. Paths with blanks are not supported.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
me=check-format.sh

fix=0
case ${1:-} in
  --fix) fix=1 ;;
  "") ;;
  *) echo "usage: $0 [--fix]" >&2; exit 2 ;;
esac
die() {
  echo "$me: $*" >&2
  exit 2
}

format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null 2>&1; then
  echo "$me: $format is not installed (scripts/deps.sh installs it)" >&2
  exit 2
fi
[ -f .clang-format ] || die "no .clang-format in $top"
"$format" --style=file --dump-config >/dev/null || die "$format cannot read .clang-format"
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" != "$(pwd -P)" ]; then
  echo "$me: not a git checkout, no changed lines to check"
  exit 0
fi

head=$(git rev-parse HEAD)
if [ -n "${OHMIX_FORMAT_BASE:-}" ]; then
  base=$(git rev-parse --verify -q "$OHMIX_FORMAT_BASE^{commit}") ||
    die "OHMIX_FORMAT_BASE=$OHMIX_FORMAT_BASE names no commit"
  why="OHMIX_FORMAT_BASE"
elif upstream=$(git rev-parse --verify -q "origin/main^{commit}") && [ "$upstream" != "$head" ]; then
  base=$(git merge-base HEAD "$upstream") || die "HEAD and origin/main have no common commit"
  why="the merge base with origin/main"
else
  rules=$(git log -1 --format=%H -- .clang-format)
  [ -n "$rules" ] || die "no commit holds .clang-format; set OHMIX_FORMAT_BASE"
  base=$(git rev-parse --verify -q "$rules^{commit}^") ||
    die "the commit before .clang-format's last change is not in this clone (shallow?): git fetch --unshallow, or set OHMIX_FORMAT_BASE"
  why="the commit before the format rules last changed"
fi

# One line per changed file: the path, then --lines=FIRST:LAST for each run of added or
# changed lines (a run that only deletes leaves nothing to format).
ranges=$(git -c core.quotePath=false diff -M -U0 --no-color --no-ext-diff --no-prefix --diff-filter=AMR \
    "$base" -- '*.cpp' '*.h' |
  awk '
    /^\+\+\+ / { file = substr($0, 5); next }
    /^@@ / {
      n = split($3, p, ",")
      first = substr(p[1], 2) + 0
      count = n > 1 ? p[2] + 0 : 1
      if (count > 0) {
        if (!(file in lines)) order[++files] = file
        lines[file] = lines[file] " --lines=" first ":" (first + count - 1)
      }
    }
    END { for (i = 1; i <= files; ++i) print order[i] lines[order[i]] }')

short=$(git rev-parse --short "$base")
if [ -z "$ranges" ]; then
  echo "$me: no C++ lines changed since $short ($why)"
  exit 0
fi
count=$(printf '%s\n' "$ranges" | wc -l | tr -d ' ')

if [ "$fix" = 1 ]; then
  printf '%s\n' "$ranges" | while read -r file args; do
    # shellcheck disable=SC2086 # one word per --lines option
    "$format" --style=file -i $args "$file"
  done
  echo "$me: formatted the lines changed since $short ($why) in $count files"
  # Formatting moves lines, and a line joined or split may then ask its neighbour to follow:
  # go again (from the same base) until the check passes, a few passes at most.
  pass=${OHMIX_FORMAT_PASS:-1}
  if [ "$pass" -lt 3 ] && ! OHMIX_FORMAT_BASE=$base "$0" >/dev/null 2>&1; then
    OHMIX_FORMAT_BASE=$base OHMIX_FORMAT_PASS=$((pass + 1)) exec "$0" --fix
  fi
  exit 0
fi

diffs=$(printf '%s\n' "$ranges" | while read -r file args; do
  # shellcheck disable=SC2086 # one word per --lines option
  "$format" --style=file $args "$file" | diff -u --label "a/$file" --label "b/$file" "$file" - || true
done)
if [ -n "$diffs" ]; then
  printf '%s\n' "$diffs"
  echo "$me: lines changed since $short ($why) are not formatted as .clang-format says;" >&2
  echo "$me: scripts/check-format.sh --fix formats them (the diff above)" >&2
  exit 1
fi
echo "$me: the lines changed since $short ($why) in $count files are formatted"
