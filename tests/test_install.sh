#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop and a
# packager see there: exactly the files that belong to the install, a desktop
# entry and AppStream metadata that their validators accept and that point at
# the installed program and icon, icons of their sizes, manual pages that open
# and name every option the programs' --help lists, the Debian documents of
# this version, and installed programs that run without a display.
#
#   test_install.sh BUILD_DIR CMAKE VERSION
#
# Every check runs; each failure is named, and any failure fails the test.
set -uo pipefail

build=$1
cmake=$2
version=$3
id=org.calvora.MortgageCalculator

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/usr

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The programs run as a person would start them from a terminal with no
# display: nothing here may need one.
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$@"
}

if ! "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    fail "cmake --install failed"
    exit 1
fi

# Exactly these files: no database, no test, benchmark or screenshot program,
# no library or header.
expected="bin/calvora-calc
bin/calvora-newdb
bin/cvMortgage
share/applications/$id.desktop
share/doc/calvora/changelog.gz
share/doc/calvora/copyright
share/icons/hicolor/128x128/apps/$id.png
share/icons/hicolor/16x16/apps/$id.png
share/icons/hicolor/256x256/apps/$id.png
share/icons/hicolor/32x32/apps/$id.png
share/icons/hicolor/48x48/apps/$id.png
share/icons/hicolor/64x64/apps/$id.png
share/icons/hicolor/scalable/apps/$id.svg
share/man/man1/calvora-calc.1.gz
share/man/man1/calvora-newdb.1.gz
share/man/man1/cvMortgage.1.gz
share/metainfo/$id.metainfo.xml"
installed=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
if [ "$installed" != "$(LC_ALL=C sort <<<"$expected")" ]; then
    fail "the installed files differ from the expected ones (< expected, > installed):"
    diff <(LC_ALL=C sort <<<"$expected") <(echo "$installed")
fi

for program in cvMortgage calvora-calc calvora-newdb; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
done
while read -r file; do
    [ -x "$prefix/$file" ] && fail "$file is executable"
done < <(grep -v '^bin/' <<<"$expected")

# The desktop entry: valid, starting the installed program with its icon.
desktop=$prefix/share/applications/$id.desktop
if [ -f "$desktop" ]; then
    report=$(desktop-file-validate "$desktop" 2>&1)
    status=$?
    [ $status -eq 0 ] && [ -z "$report" ] || fail "desktop-file-validate (status $status): $report"
    exec_line=$(sed -n 's/^Exec=//p' "$desktop")
    [ "$exec_line" = "cvMortgage %f" ] || fail "Exec is '$exec_line'"
    [ -x "$prefix/bin/${exec_line%% *}" ] || fail "Exec names ${exec_line%% *}, which is not installed in bin/"
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [ "$icon" = "$id" ] || fail "Icon is '$icon'"
    grep -qx 'Categories=Office;Finance;' "$desktop" || fail "Categories are not Office;Finance;"
    grep -qx 'GenericName=Mortgage Calculator' "$desktop" || fail "GenericName is not Mortgage Calculator"
fi

# The AppStream metadata: valid (an error or a warning fails), for this
# desktop entry, with a release entry of this version.
metainfo=$prefix/share/metainfo/$id.metainfo.xml
if [ -f "$metainfo" ]; then
    appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
        fail "appstreamcli validate --no-net: $(cat "$work/appstream.log")"
    grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
        fail "the metainfo does not launch $id.desktop"
    grep -q "<project_license>GPL-3.0-or-later</project_license>" "$metainfo" ||
        fail "the metainfo's licence is not GPL-3.0-or-later"
    grep -Eq "<release version=\"$version\" date=\"[0-9]{4}-[0-9]{2}-[0-9]{2}\"" "$metainfo" ||
        fail "the metainfo has no dated release $version"
fi

# The icons: each PNG as many pixels square as its folder says.
for size in 16 32 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -f "$png" ] || continue
    read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$png")
    [ "$(head -c8 "$png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
    [ "$width x $height" = "$size x $size" ] || fail "the $size px icon is $width x $height"
done

# The manual pages: gzipped reproducibly (no name, no time stamp), open with
# man without a warning, with a NAME line, and naming every option of --help.
for program in cvMortgage calvora-calc calvora-newdb; do
    page=$prefix/share/man/man1/$program.1.gz
    [ -f "$page" ] || continue
    flags=$(od -An -tu1 -j3 -N1 "$page" | tr -d ' ')
    mtime=$(od -An -tu4 -j4 -N4 "$page" | tr -d ' ')
    [ $((flags & 8)) -eq 0 ] && [ "$mtime" -eq 0 ] || fail "$program.1.gz keeps a file name or time stamp"
    text=$(LC_ALL=C MANWIDTH=200 man --warnings -l "$page" 2>"$work/man.log")
    [ $? -eq 0 ] && [ ! -s "$work/man.log" ] || fail "man -l $program.1.gz: $(cat "$work/man.log")"
    lexgrog "$page" | grep -q ": \"$program - " || fail "lexgrog finds no NAME line in $program.1.gz"
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES ENVIRONMENT EXAMPLES "SEE ALSO"; do
        grep -qx "$section" <<<"$text" || fail "$program.1 has no $section section"
    done
    help=$(run "$prefix/bin/$program" --help 2>&1)
    status=$?
    [ $status -eq 0 ] || fail "$program --help exits with $status"
    options=$(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u)
    for option in $options; do
        grep -q -- "$option\b" <<<"$text" || fail "$program.1 does not name $option, which --help lists"
    done
done

# The Debian documents: a machine-readable copyright, and the changelog of a
# native package whose last entry is this version.
copyright=$prefix/share/doc/calvora/copyright
[ -f "$copyright" ] && { head -1 "$copyright" | grep -q '^Format: .*copyright-format/1.0/$' ||
    fail "the copyright file is not machine-readable"; }
changelog=$prefix/share/doc/calvora/changelog.gz
[ -f "$changelog" ] && { gzip -dc "$changelog" | head -1 | grep -q "^calvora ($version) " ||
    fail "the changelog's last entry is not calvora ($version)"; }

# The installed programs run, without a display.
output=$(run "$prefix/bin/calvora-calc" --loan 100000 --rate 6 --term 360)
grep -q '^{"MonthlyPayment":"599.5505",' <<<"$output" || fail "the installed calvora-calc printed '$output'"
run "$prefix/bin/calvora-newdb" "$work/fresh.mdb" && [ -s "$work/fresh.mdb" ] ||
    fail "the installed calvora-newdb wrote no file"
output=$(run "$prefix/bin/cvMortgage" --version 2>&1)
status=$?
[ $status -eq 0 ] && [ "$output" = "Calvora Mortgage Calculator $version" ] ||
    fail "the installed cvMortgage --version exits with $status and prints '$output'"

if [ $failures -gt 0 ]; then
    echo "$failures checks of the install failed"
    exit 1
fi
echo "The install in $prefix is complete and valid"
