#!/bin/sh
# Builds the Debian package with cpack, unpacks it into a temporary root with dpkg-deb -x and
# runs the programs from there, as on a machine that has only the package and its dependencies.
# Exit 77 (skipped) when cpack, dpkg-deb or dpkg are missing.
# Usage: test-package.sh BUILD_DIR
set -u
build=$1
for tool in cpack dpkg-deb dpkg objdump; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing (scripts/deps.sh installs it)"; exit 77; }
done
tmp=$(mktemp -d "${TMPDIR:-/tmp}/ohmix-package.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT INT TERM
fail() { echo "FAIL: $*"; exit 1; }

# The package, made in a directory of its own so parallel runs do not meet.
(cd "$build" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1) ||
  { cat "$tmp/cpack.log"; fail "cpack -G DEB"; }
deb=$(ls "$tmp"/out/ohmix_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no ohmix_*.deb in the cpack output"
echo "package: $(basename "$deb")"

# Declared dependencies: the package of every library a program links directly, and the
# framework translations the German interface needs.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
dpkg-deb -x "$deb" "$tmp/root" || fail "dpkg-deb -x"
root=$tmp/root
for program in ohmix ohmix-log ohmix-sim; do
  bin=$root/usr/bin/$program
  [ -x "$bin" ] || fail "usr/bin/$program is missing"
  ldd "$bin" | grep -q "not found" && { ldd "$bin"; fail "$program: a library is not found"; }
  for lib in $(objdump -p "$bin" | awk '$1 == "NEEDED" { print $2 }'); do
    path=$(ldd "$bin" | awk -v l="$lib" '$1 == l { print $3 }')
    [ -n "$path" ] || continue
    real=$(readlink -f "$path")
    # With merged /usr, dpkg knows a library under /lib or /usr/lib: ask for both.
    pkg=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$real" 2>/dev/null || dpkg -S "${real#/usr}" 2>/dev/null)
    pkg=$(echo "$pkg" | head -n 1 | cut -d: -f1)
    [ -n "$pkg" ] || fail "$program: no package owns $lib ($real)"
    echo "$depends" | tr ',|' '\n\n' | sed 's/(.*//; s/ //g' | grep -qx "$pkg" ||
      fail "$program needs $lib from $pkg, which the package does not depend on"
  done
done
echo "$depends" | grep -q "qttranslations5-l10n" || fail "qttranslations5-l10n is not a dependency"

# Everything an installed program brings along.
for f in usr/share/applications/org.ohmix.Ohmix.desktop usr/share/metainfo/org.ohmix.Ohmix.metainfo.xml \
         usr/share/man/man1/ohmix.1 usr/share/man/man1/ohmix-log.1 usr/share/man/man1/ohmix-sim.1 \
         usr/share/ohmix/translations/ohmix_de.qm; do
  [ -f "$root/$f" ] || fail "$f is missing"
done
for size in 16 22 32 48 64 128 256; do
  [ -f "$root/usr/share/icons/hicolor/${size}x${size}/apps/org.ohmix.Ohmix.png" ] || fail "icon ${size}x${size} is missing"
done

# The programs run from the unpacked tree, with a home and configuration of their own and
# from a working directory without translations.
mkdir -p "$tmp/home" "$tmp/config/Ohmix" "$tmp/work"
cd "$tmp/work" || exit 1
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$tmp/run"
mkdir -m 700 "$tmp/run"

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
echo "package ok"
