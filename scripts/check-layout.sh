#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the layout of the source tree: that the folders are the libraries and the layers
# hold. Prints each fault as FILE:LINE: text and exits 1 when there is one, 0 when none.
#   scripts/check-layout.sh [ROOT]     ROOT: the source tree (the one holding this script)
# 1. Every source folder under core/, ui/, app/ and tools/ has a CMakeLists.txt that names
#    exactly one target: the one it makes (ohmix_library, add_library, add_executable) or the
#    one it feeds (target_sources); every .cpp and .h file of the folder is listed there, by
#    name or as a row NAME(Protocol, ...) of a list the folder reads with file(STRINGS), which
#    stands for protocol.cpp.
# 2. No include runs up a layer: a file may include from its own folder and from folders of
#    a lower rank in the table below, within the top folders its row names; never from a
#    folder of the same or a higher rank. Includes without a folder ("ui_configdlg.h", the
#    generated forms) are the folder's own; one from a folder of the tree without a row (tests/,
#    fuzz/, a new folder) is a fault.
# A new folder gets a row here; the check fails on a source folder without one. Paths with
# blanks are not supported.
set -eu
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
if [ ! -d "$root/core" ]; then
  echo "usage: $0 [ROOT]  (ROOT: the source tree, holding core/)" >&2
  exit 2
fi

# folder                rank  may include from (besides its own folder)
layers='
core/mqtt               0     core
core/transport          1     core
core/meter              2     core
core/meter/protocols    2     core
core/records            3     core
core/recording          3     core
core/remote             4     core
core/settings           4     core
ui/resources            5     core ui
ui/display              6     core ui
ui/plot                 6     core ui
ui/preferences          6     core ui
ui/recording            7     core ui
app                     8     core ui app
app/main                9     core ui app
tools/log               6     core
tools/sim               6     core
'
# Folders of one rank that feed one library and so may include each other.
peers='
core/meter core/meter/protocols
'

cd "$root"
# Every folder under the top folders that holds sources or a CMakeLists.txt.
folders=$(find core ui app tools -type f \( -name '*.cpp' -o -name '*.h' -o -name CMakeLists.txt \) |
  sed 's,/[^/]*$,,' | sort -u)
# The sources of those folders, each once; the includes are read from them.
sources=$(for d in $folders; do
  find "$d" -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.h' \)
done | sort)

status=0
for d in $folders; do
  if ! printf '%s\n' "$layers" | awk -v d="$d" '$1 == d { found = 1 } END { exit !found }'; then
    echo "$d/: a source folder without a row in the layer table of scripts/check-layout.sh"
    status=1
  fi
  if [ ! -f "$d/CMakeLists.txt" ]; then
    echo "$d/: sources but no CMakeLists.txt"
    status=1
    continue
  fi
  # The CMake commands of the folder, one a line: LINE NAME ARG..., comments dropped.
  commands=$(awk '
    {
      line = $0
      sub(/#.*/, "", line)
      while (length(line) > 0) {
        if (match(line, /^[ \t]+/)) { line = substr(line, RLENGTH + 1); continue }
        if (depth == 0 && match(line, /^[A-Za-z_][A-Za-z_0-9]*[ \t]*\(/)) {
          name = substr(line, 1, RLENGTH - 1); sub(/[ \t]+$/, "", name)
          command = NR " " tolower(name); depth = 1
          line = substr(line, RLENGTH + 1); continue
        }
        if (depth > 0 && match(line, /^"([^"\\]|\\.)*"/)) {
          command = command " " substr(line, 1, RLENGTH)
          line = substr(line, RLENGTH + 1); continue
        }
        if (depth > 0 && substr(line, 1, 1) == "(") { ++depth; line = substr(line, 2); continue }
        if (depth > 0 && substr(line, 1, 1) == ")") {
          if (--depth == 0) print command
          line = substr(line, 2); continue
        }
        match(line, /^[^ \t()]+/)
        if (depth > 0) command = command " " substr(line, 1, RLENGTH)
        line = substr(line, RLENGTH + 1)
      }
    }' "$d/CMakeLists.txt")
  # The targets named: made by the folder or given first to a target_ command.
  targets=$(printf '%s\n' "$commands" | awk '
    $2 == "ohmix_library" || $2 == "add_library" || $2 == "add_executable" || $2 ~ /^target_/ ||
    $2 == "set_target_properties" || $2 == "add_dependencies" { print $3 }' | sort -u)
  where=$(printf '%s\n' "$commands" | awk '
    $2 == "ohmix_library" || $2 == "add_library" || $2 == "add_executable" || $2 == "target_sources" {
      print $1; exit }')
  n=$(printf '%s\n' "$targets" | grep -c . || true)
  if [ "$n" -ne 1 ]; then
    echo "$d/CMakeLists.txt:${where:-1}: names $n targets ($(printf '%s\n' "$targets" | paste -sd ' ' -)), not exactly one"
    status=1
  fi
  # Listed: every word of a command, and the file of each row of a list the folder reads
  # with file(STRINGS LIST ...): rows NAME(Protocol, ...) stand for protocol.cpp.
  lists=$(printf '%s\n' "$commands" | awk '$2 == "file" && $3 == "STRINGS" { print $4 }')
  listed=$( (printf '%s\n' "$commands" | awk '{ for (i = 3; i <= NF; ++i) { n = split($i, p, "/"); print p[n] } }'
    for l in $lists; do
      [ -f "$d/$l" ] && sed -n 's/^[A-Za-z_][A-Za-z_0-9]*(\([A-Za-z_][A-Za-z_0-9]*\),.*/\1.cpp/p' "$d/$l" |
        tr '[:upper:]' '[:lower:]'
    done) | sort -u)
  for f in $(find "$d" -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.h' \) | sort); do
    name=${f##*/}
    if ! printf '%s\n' "$listed" | grep -qxF "$name"; then
      echo "$d/CMakeLists.txt:${where:-1}: $name is in the folder but not listed"
      status=1
    fi
  done
done

# The includes: FILE LINE INCLUDED for every #include "folder/file" of the sources.
if [ -n "$sources" ]; then
  # shellcheck disable=SC2086 # one word per source file
  if ! awk -v layers="$layers" -v peers="$peers" '
    BEGIN {
      n = split(layers, rows, "\n")
      for (i = 1; i <= n; ++i) {
        m = split(rows[i], f, /[ \t]+/)
        if (m < 2) continue
        rank[f[1]] = f[2] + 0
        allowed[f[1]] = ""
        for (j = 3; j <= m; ++j) allowed[f[1]] = allowed[f[1]] " " f[j]
      }
      n = split(peers, rows, "\n")
      for (i = 1; i <= n; ++i) {
        m = split(rows[i], f, /[ \t]+/)
        for (j = 1; j <= m; ++j) for (k = 1; k <= m; ++k) if (j != k) peer[f[j], f[k]] = 1
      }
    }
    FNR == 1 { from = FILENAME; sub(/\/[^\/]*$/, "", from) }
    /^[ \t]*#[ \t]*include[ \t]*"/ {
      path = $0
      sub(/^[^"]*"/, "", path); sub(/".*$/, "", path)
      if (path !~ /\//) next
      to = path; sub(/\/[^\/]*$/, "", to)
      if (to == from || (from, to) in peer) next
      if (!(to in rank)) {
        if (to ~ /^(core|ui|app|tools)(\/|$)/ || system("test -d \"" to "\"") == 0) {
          printf "%s:%d: includes %s from %s, a folder without a row in the layer table\n", FILENAME, FNR, path, to
          bad = 1
        }
        next
      }
      ok = 0
      m = split(allowed[from], tops, " ")
      for (j = 1; j <= m; ++j) if (to == tops[j] || index(to, tops[j] "/") == 1) ok = 1
      if (!ok) {
        printf "%s:%d: includes %s: %s may include from%s only\n", FILENAME, FNR, path, from, allowed[from]
        bad = 1
      } else if (rank[to] >= rank[from]) {
        printf "%s:%d: includes %s: %s (rank %d) may include only from lower layers, not %s (rank %d)\n",
          FILENAME, FNR, path, from, rank[from], to, rank[to]
        bad = 1
      }
    }
    END { exit bad }' $sources; then
    status=1
  fi
fi
exit $status
