#!/bin/sh
# Installs the Debian 12 packages Ohmix needs to build, test and run, if any are missing.
set -eu
packages="build-essential cmake ninja-build pkg-config
  qtbase5-dev qtbase5-dev-tools libqt5serialport5-dev qttools5-dev qttools5-dev-tools
  libbenchmark-dev libgtest-dev clang libclang-rt-14-dev python3
  socat xvfb xauth xdotool poppler-utils desktop-file-utils appstream dpkg-dev file
  qttranslations5-l10n man-db binutils"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
