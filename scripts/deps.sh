#!/usr/bin/env bash
# Installs the Debian packages Velmora needs to build, run and test, when any is missing.
#   scripts/deps.sh               the native game, its tests and tools
#   scripts/deps.sh web           the browser build (scripts/web.sh): Emscripten and Node
#   scripts/deps.sh browser-tests the browser build's tests: Chromium driven by Selenium
set -euo pipefail
packages=()
recommends=()
case "${1:-native}" in
  native)
    packages=(
      build-essential cmake pkg-config
      libsdl2-dev zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev
      clang libclang-rt-14-dev
      xvfb xauth x11-utils xdotool openbox imagemagick sox python3 python3-pil
    ) ;;
  web)
    packages=(build-essential cmake emscripten nodejs python3)
    recommends=(--no-install-recommends) ;;
  browser-tests)
    packages=(chromium chromium-driver python3-selenium)
    recommends=(--no-install-recommends) ;;
  *)
    echo "usage: $0 [native|web|browser-tests]" >&2
    exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    "${recommends[@]}" "${missing[@]}"
fi
