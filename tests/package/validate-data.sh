#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the desktop integration files with the validators of the desktops and the man pages
# with man's own warnings. Exit 77 (skipped) when a validator is missing.
# Usage: validate-data.sh SOURCE_DIR
set -u
src=$1
for tool in desktop-file-validate appstreamcli man; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing (scripts/deps.sh installs it)"; exit 77; }
done
status=0
desktop-file-validate "$src/data/org.ohmix.Ohmix.desktop" || status=1
appstreamcli validate --no-net "$src/data/org.ohmix.Ohmix.metainfo.xml" || status=1
for page in "$src"/docs/man/*.1; do
  # man --warnings prints groff's warnings (bad requests, unknown escapes) on standard error.
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "$page:"; echo "$warnings"; status=1
  fi
done
exit $status
