#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when some are missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libssl-dev openssl
    libgtest-dev googletest
    libx11-dev libxss-dev libsdl2-mixer-dev
    fonts-noto-color-emoji
)
case "${1:-}" in
# The process tests use pgrep/pkill; text measurement needs at least one font; the
# notification tests run a private message bus.
--tests) packages+=(ngircd microsocks procps fonts-dejavu-core dbus-daemon) ;;
--demo) packages+=(ngircd) ;;
# libFuzzer comes with clang's runtime libraries; llvm-symbolizer names the frames.
--fuzz) packages+=(clang llvm libclang-rt-dev) ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "==> Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "error: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
if ! $sudo apt-get update -qq >/tmp/quorvel-apt.log 2>&1 ||
   ! $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >>/tmp/quorvel-apt.log 2>&1; then
    echo "error: apt-get failed; last lines of /tmp/quorvel-apt.log:" >&2
    tail -n 15 /tmp/quorvel-apt.log >&2
    exit 1
fi
