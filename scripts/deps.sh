#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the packages Ohmix needs, if any are missing, with the system's package manager:
# apt-get (Debian 12, Ubuntu), dnf (Fedora) or pacman (Arch Linux).
#   scripts/deps.sh build   what it takes to build and run the programs with Qt 6
#   scripts/deps.sh         (or "test") all of that for Qt 6 and Qt 5, and the tools of the
#                           test suite, the sanitizer and fuzz builds and the package test
# With none of these package managers it lists what is needed, and goes on (exit 0) when
# the compiler, CMake, Ninja and a Qt with its Serial Port module are there.
set -eu
what=${1:-test}
case $what in
  build|test) ;;
  *) echo "usage: $0 [build|test]" >&2; exit 2 ;;
esac

if command -v apt-get >/dev/null 2>&1; then
  manager=apt
  build="build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-serialport-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n libhidapi-dev libmosquitto-dev"
  test="qtbase5-dev qtbase5-dev-tools libqt5serialport5-dev qttools5-dev qttools5-dev-tools
    qttranslations5-l10n libbenchmark-dev libgtest-dev clang clang-format libclang-rt-14-dev python3
    socat xvfb xauth xdotool x11-utils poppler-utils desktop-file-utils appstream dpkg-dev file man-db
    binutils lintian sigrok-cli ser2net mosquitto mosquitto-clients influxdb influxdb-client curl"
elif command -v dnf >/dev/null 2>&1; then
  manager=dnf
  build="gcc-c++ make cmake ninja-build pkgconf-pkg-config
    qt6-qtbase-devel qt6-qtserialport-devel qt6-qttools-devel qt6-linguist qt6-qttranslations hidapi-devel mosquitto-devel"
  test="qt5-qtbase-devel qt5-qtserialport-devel qt5-qttools-devel qt5-linguist qt5-qttranslations
    google-benchmark-devel gtest-devel clang clang-tools-extra compiler-rt python3 socat xorg-x11-server-Xvfb
    xorg-x11-xauth xdotool xprop poppler-utils desktop-file-utils appstream file man-db binutils
    sigrok-cli ser2net mosquitto curl"
elif command -v pacman >/dev/null 2>&1; then
  manager=pacman
  build="base-devel cmake ninja pkgconf qt6-base qt6-serialport qt6-tools qt6-translations hidapi mosquitto"
  test="qt5-base qt5-serialport qt5-tools qt5-translations benchmark gtest clang compiler-rt python
    socat xorg-server-xvfb xorg-xauth xdotool xorg-xprop poppler desktop-file-utils appstream file man-db binutils
    sigrok-cli"
else
  echo "deps.sh: no apt-get, dnf or pacman here. Ohmix needs a C++17 compiler, CMake 3.16 or"
  echo "later, Ninja, pkg-config and Qt 6.4 or later (or Qt 5.15) with the modules Core, Gui,"
  echo "Widgets, PrintSupport, SerialPort, Test and the Linguist tools (lrelease, lupdate), hidapi"
  echo "(its hidraw backend, found by pkg-config as hidapi-hidraw), libmosquitto; the"
  echo "framework's translations for a translated interface. The test suite also uses socat,"
  echo "Xvfb, xdotool, desktop-file-utils, appstream, man, sigrok-cli, ser2net, mosquitto, InfluxDB 1.x, curl and clang-format; the fuzz"
  echo "build clang with libFuzzer."
  missing=""
  for tool in c++ cmake ninja pkg-config; do
    command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
  done
  if [ -z "$missing" ] &&
     ! pkg-config --exists Qt6Core Qt6Gui Qt6Widgets Qt6PrintSupport Qt6SerialPort &&
     ! pkg-config --exists Qt5Core Qt5Gui Qt5Widgets Qt5PrintSupport Qt5SerialPort; then
    missing=" Qt"
  fi
  if [ -n "$missing" ]; then
    echo "deps.sh: missing:$missing" >&2
    exit 1
  fi
  echo "deps.sh: the compiler, CMake, Ninja and Qt are there; going on."
  exit 0
fi

packages=$build
[ "$what" = test ] && packages="$build $test"
installed() {
  case $manager in
    apt) dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -q "install ok installed" ;;
    dnf) rpm -q "$1" >/dev/null 2>&1 ;;
    pacman) pacman -Q "$1" >/dev/null 2>&1 || pacman -Qg "$1" >/dev/null 2>&1 ;;
  esac
}
missing=""
for p in $packages; do
  installed "$p" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
case $manager in
  apt)
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing ;;
  dnf) $sudo dnf install -y $missing ;;
  pacman) $sudo pacman -S --needed --noconfirm $missing ;;
esac
