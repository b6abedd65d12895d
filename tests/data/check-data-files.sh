#!/usr/bin/env bash
# The files the desktop and software centres read about the program: valid
# for the tools that read them, naming each other and one version, and the
# program reporting that version without a display.
# The icon as installed: the scalable picture and a PNG of every size
# desktops look for in the hicolor theme, each really that size.
# check-data-files.sh SOURCE_DIR PROGRAM VERSION APPLICATION_ID BUILD_DIR; exit 77 skips.
set -uo pipefail
source_dir=$1 program=$2 version=$3 app_id=$4 build_dir=$5
data=$source_dir/data
desktop=$data/$app_id.desktop
metainfo=$data/$app_id.metainfo.xml

for tool in appstreamcli desktop-file-validate file; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps.sh --tests)"; exit 77; }
done

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Warnings count too: software centres drop a component for some of them.
if ! out=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1); then
    fail "appstreamcli validate: $out"
elif grep -q '^[EW]:' <<<"$out"; then
    fail "appstreamcli validate warns: $out"
fi
if ! out=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$out" ]; then
    fail "desktop-file-validate: $out"
fi

launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ "$launchable" = "$app_id.desktop" ] || fail "the AppStream file launches '$launchable', the menu entry is $app_id.desktop"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$data/$icon.svg" ] || fail "the menu entry's icon '$icon' has no $data/$icon.svg"
[ "$icon" = "$app_id" ] || fail "the icon is named '$icon', not after the application id $app_id"

# One version everywhere: the newest release listed first.
release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
[ "$release" = "$version" ] || fail "the AppStream file's newest release is '$release', the project's version $version"
changelog=$(head -n 1 "$data/changelog" | sed -n 's/^quorvel (\([^)]*\)).*/\1/p')
[ "$changelog" = "$version" ] || fail "the change log's newest entry is '$changelog', the project's version $version"
grep -q "^\.TH QUORVEL 1 .*\"Quorvel $version\"" "$data/quorvel.1" || fail "the manual page does not name version $version"

# No display at all, and a platform that would abort without one: the
# version must come before anything graphical starts.
if ! out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" --version 2>&1); then
    fail "$program --version failed: $out"
elif [ "$out" != "quorvel $version" ]; then
    fail "$program --version printed '$out', not 'quorvel $version'"
fi

# The sizes of the hicolor icon folders that common docks
# use, from the smallest menu to a HiDPI dock.
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
if ! out=$(cmake --install "$build_dir" --prefix "$prefix" 2>&1); then
    fail "cmake --install $build_dir: $out"
else
    icons=$prefix/share/icons/hicolor
    [ -f "$icons/scalable/apps/$icon.svg" ] || fail "no scalable icon installed at hicolor/scalable/apps/$icon.svg"
    for size in 16 22 24 32 48 64 128 256 512; do
        png=$icons/${size}x${size}/apps/$icon.png
        if [ ! -f "$png" ]; then
            fail "no ${size}-pixel icon installed at hicolor/${size}x${size}/apps/$icon.png"
        elif ! file -b "$png" | grep -q "^PNG image data, $size x $size,"; then
            fail "hicolor/${size}x${size}/apps/$icon.png is $(file -b "$png")"
        fi
    done
fi

[ "$failures" -eq 0 ] || exit 1
echo "data files, installed icons and --version agree on $app_id $version"
