#!/usr/bin/env bash
# Installs the Debian packages Velmora needs to build, run and test, when any is missing.
#   scripts/deps.sh play          what building and playing the game needs (scripts/play.sh): the
#                                 compiler, CMake, pkg-config, SDL2 and zlib
#   scripts/deps.sh               the native game, its tests and tools (scripts/test.sh): the play set
#                                 and the test tools
#   scripts/deps.sh web           the browser build (scripts/web.sh): Emscripten and Node
#   scripts/deps.sh browser-tests the browser build's tests: Chromium driven by Selenium
#   scripts/deps.sh windows       the Windows build (scripts/windows.sh): MinGW-w64, Wine, and Debian's
#                                 source of SDL2 (a deb-src entry for bookworm is added when none is there)
#   scripts/deps.sh package       the Debian package (scripts/package.sh) and its checks: dpkg's tools,
#                                 lintian, AppStream, the desktop-file validator, Xvfb for the installed game
set -euo pipefail
packages=()
recommends=()
play=(build-essential cmake pkg-config libsdl2-dev zlib1g-dev)
case "${1:-native}" in
  play)
    packages=("${play[@]}") ;;
  native)
    packages=(
      "${play[@]}"
      libgtest-dev libgmock-dev libbenchmark-dev
      clang clang-format libclang-rt-14-dev
      xvfb xauth x11-utils xdotool openbox imagemagick sox python3 python3-pil
    ) ;;
  web)
    packages=(build-essential cmake emscripten nodejs python3 terser zopfli)
    recommends=(--no-install-recommends) ;;
  browser-tests)
    packages=(chromium chromium-driver python3-selenium)
    recommends=(--no-install-recommends) ;;
  windows)
    packages=(build-essential cmake dpkg-dev googletest g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 xvfb xauth
              x11-utils xdotool imagemagick python3)
    recommends=(--no-install-recommends) ;;
  package)
    packages=("${play[@]}" dpkg-dev file lintian appstream desktop-file-utils xvfb xauth xdotool)
    recommends=(--no-install-recommends) ;;
  *)
    echo "usage: $0 [play|native|web|browser-tests|windows|package]" >&2
    exit 2 ;;
esac
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
update=0
if [ "${1:-native}" = windows ] && ! grep -rqsE '^(deb-src .*bookworm|Types:.*deb-src)' /etc/apt/sources.list \
    /etc/apt/sources.list.d/; then
  # `apt-get source libsdl2` (scripts/windows.sh) needs Debian's source packages.
  echo "Adding Debian's source packages to apt's sources"
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' |
    "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/velmora-deb-src.sources >/dev/null
  update=1
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ "$update" -eq 1 ]; then
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    "${recommends[@]}" "${missing[@]}"
fi
