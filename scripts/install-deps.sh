#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when some are missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libssl-dev openssl
    libgtest-dev googletest
    libx11-dev libxss-dev libsdl2-mixer-dev
    libhunspell-dev hunspell-en-us hunspell-ru
    fonts-noto-color-emoji
)
case "${1:-}" in
# The process tests use pgrep/pkill; text measurement needs at least one font; the
# notification tests run a private message bus. The IRCv3 tests run InspIRCd with Anope
# services, ZNC in front of ngircd, and irc2 (unpacked below: it cannot be installed beside
# ngircd; it runs its configuration through m4 and is started in its own mount namespace).
# The desktop entry and AppStream checks use the validators; the Debian package test
# (QUORVEL_PACKAGE_TEST=1) packs with dpkg-shlibdeps and checks with file and lintian.
--tests) packages+=(ngircd microsocks procps fonts-dejavu-core dbus-daemon inspircd anope znc m4 util-linux
    appstream desktop-file-utils lintian dpkg-dev file) ;;
--demo) packages+=(ngircd) ;;
# libFuzzer comes with clang's runtime libraries; llvm-symbolizer names the frames.
--fuzz) packages+=(clang llvm libclang-rt-dev) ;;
esac

# Daemons whose packages start and enable a system-wide copy on install; the tests run their
# own copies on free ports and want no stray one on the standard IRC ports.
daemons=(inspircd anope znc)
# ircd-irc2 conflicts with ngircd as a package, so the tests run it from an unpacked copy.
irc2_root=/var/cache/quorvel-tests/ircd-irc2

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
need_irc2=""
[ "${1:-}" = "--tests" ] && [ ! -x "$irc2_root/usr/sbin/ircd" ] && need_irc2=yes
[ ${#missing[@]} -eq 0 ] && [ -z "$need_irc2" ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "error: need root or sudo to install: ${missing[*]} ${need_irc2:+ircd-irc2}" >&2; exit 1; }
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
apt_failed() {
    echo "error: $1 failed; last lines of /tmp/quorvel-apt.log:" >&2
    tail -n 15 /tmp/quorvel-apt.log >&2
    exit 1
}
: >/tmp/quorvel-apt.log
updated=""
if [ ${#missing[@]} -gt 0 ]; then
    echo "==> Installing missing packages: ${missing[*]}"
    $sudo apt-get update -qq >>/tmp/quorvel-apt.log 2>&1 || apt_failed "apt-get update"
    updated=yes
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >>/tmp/quorvel-apt.log 2>&1 ||
        apt_failed "apt-get install"
    for d in "${daemons[@]}"; do
        [[ " ${missing[*]} " == *" $d "* ]] || continue
        if [ -d /run/systemd/system ]; then
            $sudo systemctl disable --now "$d" >>/tmp/quorvel-apt.log 2>&1 || true
        elif [ -x "/etc/init.d/$d" ]; then
            $sudo invoke-rc.d "$d" stop >>/tmp/quorvel-apt.log 2>&1 || true
            $sudo update-rc.d "$d" disable >>/tmp/quorvel-apt.log 2>&1 || true
        fi
    done
fi
if [ -n "$need_irc2" ]; then
    echo "==> Unpacking ircd-irc2 into $irc2_root"
    download=$(mktemp -d)
    trap 'rm -rf "$download"' EXIT
    if ! (cd "$download" && apt-get download ircd-irc2) >>/tmp/quorvel-apt.log 2>&1; then
        # Package lists that were never fetched, or are too old to name the current version.
        [ -z "$updated" ] && { $sudo apt-get update -qq >>/tmp/quorvel-apt.log 2>&1 || apt_failed "apt-get update"; }
        (cd "$download" && apt-get download ircd-irc2) >>/tmp/quorvel-apt.log 2>&1 || apt_failed "apt-get download ircd-irc2"
    fi
    # Unpacked beside its final place and moved in one step, so a broken run leaves no half copy.
    $sudo rm -rf "$irc2_root.new"
    $sudo mkdir -p "$irc2_root.new"
    $sudo dpkg-deb -x "$download"/ircd-irc2_*.deb "$irc2_root.new" >>/tmp/quorvel-apt.log 2>&1 ||
        apt_failed "dpkg-deb -x ircd-irc2"
    $sudo rm -rf "$irc2_root"
    $sudo mv "$irc2_root.new" "$irc2_root"
fi
