#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages with cpack (ohmix and ohmix-tools from one build), checks what
# they declare against what their programs link, runs lintian on them when it is installed
# (an error or a warning fails), unpacks both into a temporary root with dpkg-deb -x and runs
# the programs from there, as on a machine that has only the packages and their dependencies.
# Exit 77 (skipped) when cpack, dpkg-deb, dpkg or objdump are missing, or dpkg knows no libc6.
# Usage: test-package.sh BUILD_DIR QT_MAJOR
set -u
build=$1
qt_major=$2
for tool in cpack dpkg-deb dpkg objdump; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing (scripts/deps.sh installs it)"; exit 77; }
done
# The libraries' packages are asked of dpkg: on a system that does not install with it there
# is nothing to ask.
dpkg-query -W libc6 >/dev/null 2>&1 || { echo "skipped: this system's libraries are not dpkg packages"; exit 77; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/ohmix-package.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT INT TERM
fail() { echo "FAIL: $*"; exit 1; }

# The packages, made in a directory of their own so parallel runs do not meet.
(cd "$build" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1) ||
  { cat "$tmp/cpack.log"; fail "cpack -G DEB"; }
gui=$(ls "$tmp"/out/ohmix_*.deb 2>/dev/null | head -n 1)
tools=$(ls "$tmp"/out/ohmix-tools_*.deb 2>/dev/null | head -n 1)
[ -n "$gui" ] || fail "no ohmix_*.deb in the cpack output"
[ -n "$tools" ] || fail "no ohmix-tools_*.deb in the cpack output"
echo "packages: $(basename "$gui") $(basename "$tools")"
version=$(dpkg-deb -f "$gui" Version)
[ "$(dpkg-deb -f "$tools" Version)" = "$version" ] || fail "the two packages have different versions"

# A field of a package as one package name a line, versions and alternatives dropped.
names() { dpkg-deb -f "$1" "$2" | tr ',|' '\n\n' | sed 's/(.*//; s/ //g' | grep .; }

root=$tmp/root
dpkg-deb -x "$gui" "$root" || fail "dpkg-deb -x $(basename "$gui")"
dpkg-deb -x "$tools" "$root" || fail "dpkg-deb -x $(basename "$tools")"

# The Debian package that holds a library the program links ($1: program, $2: soname).
library_package() {
  path=$(ldd "$1" | awk -v l="$2" '$1 == l { print $3 }')
  [ -n "$path" ] || return 0
  real=$(readlink -f "$path")
  # With merged /usr, dpkg knows a library under /lib or /usr/lib: ask for both.
  pkg=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$real" 2>/dev/null || dpkg -S "${real#/usr}" 2>/dev/null)
  pkg=$(echo "$pkg" | head -n 1 | cut -d: -f1)
  [ -n "$pkg" ] || fail "$(basename "$1"): no package owns $2 ($real)"
  echo "$pkg"
}

# $1: package file, then its programs. Every library a program links directly comes from a
# package it depends on, and every library package it depends on is linked by one of them
# (a dependency nothing needs is a dragged-in library stack).
check_dependencies() {
  deb=$1; shift
  pkgname=$(dpkg-deb -f "$deb" Package)
  names "$deb" Depends >"$tmp/$pkgname.depends"
  echo "$pkgname Depends: $(dpkg-deb -f "$deb" Depends)"
  : >"$tmp/$pkgname.needed"
  for program in "$@"; do
    bin=$root/usr/bin/$program
    [ -x "$bin" ] || fail "usr/bin/$program is missing"
    ldd "$bin" | grep -q "not found" && { ldd "$bin"; fail "$program: a library is not found"; }
    objdump -p "$bin" | awk '$1 == "NEEDED" { print $2 }' | grep -q "^libQt${qt_major}Core\.so" ||
      fail "$program does not link the Qt $qt_major it was configured with"
    for lib in $(objdump -p "$bin" | awk '$1 == "NEEDED" { print $2 }'); do
      pkg=$(library_package "$bin" "$lib") || exit 1
      [ -n "$pkg" ] || continue
      echo "$pkg" >>"$tmp/$pkgname.needed"
      grep -qx "$pkg" "$tmp/$pkgname.depends" ||
        fail "$program needs $lib from $pkg, which $pkgname does not depend on"
    done
  done
  # One clause a line; a clause of alternatives (libqt5gui5 | libqt5gui5-gles) needs one linked.
  dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/([^)]*)//g; s/ //g' | grep '^lib' |
    while read -r clause; do
      echo "$clause" | tr '|' '\n' | grep -qxFf "$tmp/$pkgname.needed" ||
        { echo "FAIL: $pkgname depends on $clause, which none of its programs links"; exit 1; }
    done || exit 1
}
check_dependencies "$tools" ohmix-log ohmix-sim
check_dependencies "$gui" ohmix
dpkg-deb -f "$gui" Depends | tr ',' '\n' | grep -qx " *ohmix-tools (= $version)" ||
  fail "ohmix does not depend on ohmix-tools (= $version)"

# The framework's German texts are data of the Qt the window links: that Qt's translation
# package is recommended, and no more than recommended.
qt_qm=$(dpkg -S "*/qt${qt_major}/translations/qt_de.qm" 2>/dev/null | head -n 1 | cut -d: -f1)
[ -n "$qt_qm" ] || fail "no installed package holds qt_de.qm of Qt $qt_major (scripts/deps.sh installs it)"
names "$gui" Recommends | grep -qx "$qt_qm" || fail "ohmix does not recommend $qt_qm"
names "$gui" Depends | grep -qx "$qt_qm" && fail "ohmix depends on $qt_qm instead of recommending it"

# Each package has its own files, the documentation a distribution asks for, and nothing of
# the other.
for f in usr/share/applications/org.ohmix.Ohmix.desktop usr/share/metainfo/org.ohmix.Ohmix.metainfo.xml \
         usr/share/man/man1/ohmix.1.gz usr/share/ohmix/translations/ohmix_de.qm usr/bin/ohmix \
         usr/share/doc/ohmix/copyright usr/share/doc/ohmix/changelog.gz; do
  dpkg-deb -c "$gui" | awk '{ print $6 }' | grep -qx "\./$f" || fail "$f is not in ohmix"
done
for f in usr/bin/ohmix-log usr/bin/ohmix-sim usr/share/man/man1/ohmix-log.1.gz usr/share/man/man1/ohmix-sim.1.gz \
         usr/share/doc/ohmix-tools/copyright usr/share/doc/ohmix-tools/changelog.gz; do
  dpkg-deb -c "$tools" | awk '{ print $6 }' | grep -qx "\./$f" || fail "$f is not in ohmix-tools"
done
for size in 16 22 32 48 64 128 256; do
  [ -f "$root/usr/share/icons/hicolor/${size}x${size}/apps/org.ohmix.Ohmix.png" ] || fail "icon ${size}x${size} is missing"
done
grep -q "^License: GPL-3+" "$root/usr/share/doc/ohmix/copyright" || fail "the copyright file names no GPL-3+"
gzip -t "$root/usr/share/man/man1/ohmix-log.1.gz" || fail "ohmix-log.1.gz is no gzip file"
zcat "$root/usr/share/doc/ohmix/changelog.gz" | head -n 1 | grep -q "^ohmix ($version)" ||
  fail "the changelog does not start with version $version"

if command -v lintian >/dev/null 2>&1; then
  # Errors and warnings fail; notes for information are printed only.
  lintian --fail-on error,warning --info "$gui" "$tools" >"$tmp/lintian.log" 2>&1
  code=$?
  grep -v "running with root privileges" "$tmp/lintian.log"
  [ $code -eq 0 ] || fail "lintian found errors or warnings"
else
  echo "lintian is not installed: the packages were not checked with it"
fi

# The programs run from the unpacked tree, with a home and configuration of their own and
# from a working directory without translations.
mkdir -p "$tmp/home" "$tmp/config/Ohmix" "$tmp/work"
cd "$tmp/work" || exit 1
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$tmp/run"
mkdir -m 700 "$tmp/run"

for program in ohmix-log ohmix-sim; do
  out=$("$root/usr/bin/$program" --version 2>&1) || fail "$program --version"
  [ "$out" = "$program $version" ] || fail "$program --version said '$out', not '$program $version'"
done
"$root/usr/bin/ohmix-log" --help >"$tmp/log.out" 2>&1 || { cat "$tmp/log.out"; fail "ohmix-log --help"; }
grep -q -- "--protocol" "$tmp/log.out" || fail "ohmix-log --help does not list --protocol"
"$root/usr/bin/ohmix-log" --list-models >"$tmp/models.out" 2>&1 || fail "ohmix-log --list-models"
"$root/usr/bin/ohmix-sim" --protocol VC820 --count 3 --output - >"$tmp/frames.bin" 2>"$tmp/sim.err" ||
  { cat "$tmp/sim.err"; fail "ohmix-sim --output -"; }
"$root/usr/bin/ohmix-log" --protocol VC820 --input "$tmp/frames.bin" >"$tmp/records.out" 2>"$tmp/log.err" ||
  { cat "$tmp/log.err"; fail "ohmix-log decoding the simulator's frames"; }
[ "$(grep -c . "$tmp/records.out")" -eq 3 ] || { cat "$tmp/records.out"; fail "expected 3 records"; }

# The window program: a current configuration, so no welcome box waits for an answer. It
# builds the whole window before it reads the command line, so an unknown option makes it
# end with code 1 after everything has been loaded.
printf '[Ohmix]\nversion=0\nrevision=84\nshow-tip=false\n' >"$tmp/config/Ohmix/Ohmix.conf"
run_window() { # $1: locale, $2: text expected on standard error
  LC_ALL=$1 "$root/usr/bin/ohmix" --no-such-option >"$tmp/ohmix.out" 2>&1
  code=$?
  [ $code -eq 1 ] || { cat "$tmp/ohmix.out"; fail "ohmix under $1 ended with $code, not 1"; }
  grep -q "$2" "$tmp/ohmix.out" || { cat "$tmp/ohmix.out"; fail "ohmix under $1 did not say: $2"; }
}
run_window C.UTF-8 "Unknown option 'no-such-option'"
# German: the framework's text only appears when the program's translation was found in the
# unpacked tree too (both or neither are installed).
run_window de_DE.UTF-8 "Unbekannte Option 'no-such-option'"

# On an X server the window's class is the one its desktop entry names, so the desktop shows
# it under its launcher.
if command -v xvfb-run >/dev/null 2>&1 && command -v xprop >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1; then
  wm_class=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/org.ohmix.Ohmix.desktop")
  [ -n "$wm_class" ] || fail "the desktop entry has no StartupWMClass"
  cat >"$tmp/wmclass.sh" <<SCRIPT
#!/bin/sh
"$root/usr/bin/ohmix" >/dev/null 2>&1 &
pid=\$!
window=\$(xdotool search --sync --name '^Ohmix $version\$' | head -n 1)
xprop -id "\$window" WM_CLASS
kill \$pid
SCRIPT
  seen=$(QT_QPA_PLATFORM=xcb timeout 60 xvfb-run -a sh "$tmp/wmclass.sh" 2>&1)
  echo "$seen" | grep -q "^WM_CLASS(STRING) = \"ohmix\", \"$wm_class\"\$" ||
    fail "the window's class is not $wm_class: $seen"
else
  echo "xvfb-run, xprop or xdotool is missing: the window's class was not checked"
fi
echo "package ok"
