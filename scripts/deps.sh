#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when any is missing.
# Usage: scripts/deps.sh [core|gui|windows|package|fuzz]...   (gui: also what the wizard needs,
# the default; windows: the cross compilers, Wine and an invisible display for the Windows build;
# package: what building and checking the Debian package needs besides; fuzz: clang and its
# libFuzzer; several at once make one installation)
set -euo pipefail

# libtifiles-dev documents the calculator file format for the tests of our reader; the link
# program tilp2 sends to a fake TI-89 built on libticables-dev (whose pkg-config file needs
# libusb-1.0-0-dev), and to PedroM in the emulator tiemu (woken with keys typed by xdotool and
# listed with libticalcs-dev).
# zlib deflates and inflates the zips a distribution is published as (linked statically into the
# Windows programs).
packages=(cmake ninja-build g++ libgtest-dev nlohmann-json3-dev pkg-config libtifiles-dev tilp2
  libticables-dev libusb-1.0-0-dev libticalcs-dev zlib1g-dev)
for kind in "${@:-gui}"; do
  case "$kind" in
    core) ;;
    gui) packages+=(qt6-base-dev xvfb xauth python3 tiemu xdotool) ;;
    package)
      packages+=(qt6-base-dev xvfb xauth python3 dpkg-dev lintian appstream desktop-file-utils
        xdotool x11-utils imagemagick man-db file) ;;
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    windows)
      packages+=(googletest g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
        g++-mingw-w64-i686-posix mingw-w64-i686-dev libz-mingw-w64-dev wine64 wine xvfb xauth
        zip) ;;
    *) echo "usage: scripts/deps.sh [core|gui|windows|package|fuzz]..." >&2; exit 2 ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
