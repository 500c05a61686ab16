#!/usr/bin/env bash
# Builds Velmora and runs every test: the normal build, the browser build (its replay tool against the
# native one, the page in headless Chromium), the Windows build (its unit and end-to-end tests, its replay
# tool's traces against the native one's and the game itself, all under Wine), the same tests again under
# the address, undefined-behaviour and leak sanitizers, a short run of every fuzz target, and the Debian
# package (built, checked by Debian's tools, installed, played as an ordinary user and purged).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh"
jobs="$(nproc)"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

echo "== Build and test"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON >/dev/null
cmake --build "$top/build" -j"$jobs"
(cd "$top/build" && ctest --output-on-failure -j"$jobs")

echo "== The browser build, and its tests in Node and headless Chromium"
"$top/scripts/deps.sh" browser-tests
VELMORA_HOST_BIN="$top/build/bin" VELMORA_WERROR=ON "$top/scripts/web.sh" --build-only
(cd "$top/build-web" && ctest --output-on-failure -j"$jobs")

echo "== The Windows build, and its tests under Wine"
VELMORA_HOST_BIN="$top/build/bin" VELMORA_WERROR=ON "$top/scripts/windows.sh" --test

echo "== Build and test with sanitizers"
# The SDL device and the real game are built and tested here too, under their virtual X servers. SDL finds
# no OpenGL library here, as on a machine without OpenGL, so the window is made without it and drawn by
# SDL's software renderer: Mesa's OpenGL driver, which SDL loads and unloads with each window, leaves
# memory behind that the leak checker can neither follow nor name once the driver is unloaded. Our code
# is the same with either renderer; the normal build above runs the OpenGL one. What the leak checker
# may leave alone is in the suppression file, with the reason for each entry.
cmake -S "$top" -B "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_WERROR=ON \
  -DVELMORA_SDL=ON >/dev/null
cmake --build "$top/build-asan" -j"$jobs"
(cd "$top/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$top/scripts/lsan-suppressions.txt:print_suppressions=0" \
  SDL_OPENGL_LIBRARY="$top/build-asan/no-opengl" SDL_RENDER_DRIVER=software \
  ctest --output-on-failure -j"$jobs")

echo "== Fuzz each reader briefly"
"$top/scripts/fuzz.sh" "${VELMORA_FUZZ_SECONDS:-60}"

echo "== The Debian package: built, checked, installed with apt, played as an ordinary user, purged"
VELMORA_HOST_BIN="$top/build/bin" VELMORA_WERROR=ON "$top/scripts/package.sh" --test
