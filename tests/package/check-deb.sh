#!/usr/bin/env bash
# The Debian package as a user gets it: its control fields, the files where
# the program looks for them, a stripped program that runs from the unpacked
# tree, and no error from lintian.
# check-deb.sh VERSION APPLICATION_ID
#   QUORVEL_DEB=path/to/quorvel_*.deb checks that package;
#   QUORVEL_RELEASE_BUILD=folder builds the program there and packs it first
#   (a folder configured with -DCMAKE_BUILD_TYPE=Release).
# Without either it skips (exit 77): a Release build takes too long for every run.
set -uo pipefail
version=$1 app_id=$2

deb=${QUORVEL_DEB:-}
if [ -z "$deb" ]; then
    build=${QUORVEL_RELEASE_BUILD:-}
    [ -n "$build" ] || { echo "SKIP: set QUORVEL_DEB or QUORVEL_RELEASE_BUILD"; exit 77; }
    cmake --build "$build" -j2 --target quorvel || { echo "FAIL: building in $build" >&2; exit 1; }
    (cd "$build" && cpack -G DEB) || { echo "FAIL: cpack in $build" >&2; exit 1; }
    deb=$(ls -t "$build"/quorvel_*.deb | head -n 1)
fi
[ -f "$deb" ] || { echo "FAIL: no package at '$deb'" >&2; exit 1; }
for tool in dpkg-deb file lintian; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps.sh --tests)"; exit 77; }
done

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
field() { dpkg-deb -f "$deb" "$1"; }

[ "$(field Package)" = quorvel ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project's is $version"
[ "$(field Section)" = net ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
# The libraries come from dpkg-shlibdeps, not from a list kept by hand.
depends=$(field Depends)
for library in libc6 libqt6core6 libqt6widgets6 libqt6network6; do
    grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x $deb" >&2; exit 1; }
program=$root/usr/bin/quorvel
# Where the program looks: languages beside itself, the readme at
# ../share/doc/quorvel from its folder; the desktop's files by the id.
for path in usr/bin/english.lng usr/bin/russian.lng \
    usr/share/applications/$app_id.desktop \
    usr/share/icons/hicolor/scalable/apps/$app_id.svg \
    usr/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256,512x512}/apps/$app_id.png \
    usr/share/metainfo/$app_id.metainfo.xml \
    usr/share/doc/quorvel/copyright usr/share/doc/quorvel/changelog.gz \
    usr/share/doc/quorvel/plugins.md usr/share/man/man1/quorvel.1.gz; do
    [ -f "$root/$path" ] || fail "the package lacks /$path"
done
[ -f "$(dirname "$program")/../share/doc/quorvel/readme.txt" ] || fail "no readme where Help > View Readme looks"

description=$(file -b "$program")
grep -q "ELF" <<<"$description" || fail "/usr/bin/quorvel is not a program: $description"
grep -q ", stripped" <<<"$description" || fail "/usr/bin/quorvel is not stripped: $description"

if ! out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" --version 2>&1); then
    fail "the installed program's --version failed: $out"
elif [ "$out" != "quorvel $version" ]; then
    fail "the installed program printed '$out', not 'quorvel $version'"
fi

lintian_out=$(lintian --tag-display-limit 0 "$deb" 2>&1)
echo "$lintian_out"
grep -q '^E:' <<<"$lintian_out" && fail "lintian reports errors"

[ "$failures" -eq 0 ] || exit 1
echo "$deb: quorvel $version installs and runs"
