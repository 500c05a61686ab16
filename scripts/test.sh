#!/usr/bin/env bash
# Builds Velmora and runs every test: the normal build, the browser build (its replay tool against the
# native one, the page in headless Chromium), the Windows build (its unit and end-to-end tests, its replay
# tool's traces against the native one's and the game itself, all under Wine), the same tests again under
# the address, undefined-behaviour and leak sanitizers, a short run of every fuzz target, and the Debian
# package (built, checked by Debian's tools, installed, played as an ordinary user and purged).
#
# Each stage says how long it took; the end lists every stage with its time and the total. The run stops
# at the first stage that fails, and the list says which one it was.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

native() {
  cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON >/dev/null
  cmake --build "$top/build" -j"$jobs"
  (cd "$top/build" && ctest --output-on-failure -j"$jobs")
}

browser() {
  "$top/scripts/deps.sh" browser-tests
  VELMORA_HOST_BIN="$top/build/bin" VELMORA_WERROR=ON "$top/scripts/web.sh" --build-only
  (cd "$top/build-web" && ctest --output-on-failure -j"$jobs")
}

sanitizers() {
  # The SDL device and the real game are built and tested here too, under their virtual X servers. SDL
  # finds no OpenGL library here, as on a machine without OpenGL, so the window is made without it and
  # drawn by SDL's software renderer: Mesa's OpenGL driver, which SDL loads and unloads with each window,
  # leaves memory behind that the leak checker can neither follow nor name once the driver is unloaded.
  # Our code is the same with either renderer; the normal build above runs the OpenGL one. What the leak
  # checker may leave alone is in the suppression file, with the reason for each entry.
  cmake -S "$top" -B "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_WERROR=ON \
    -DVELMORA_SDL=ON >/dev/null
  cmake --build "$top/build-asan" -j"$jobs"
  (cd "$top/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$top/scripts/lsan-suppressions.txt:print_suppressions=0" \
    SDL_OPENGL_LIBRARY="$top/build-asan/no-opengl" SDL_RENDER_DRIVER=software \
    ctest --output-on-failure -j"$jobs")
}

# ---- The stages, in order: a title and the command that runs it (a function above or a script) ----
stages=()
stage() {
  local title="$1"
  shift
  stages+=("$title"$'\t'"$(printf '%q ' "$@")")
}
stage "The packages the tests need"                  "$top/scripts/deps.sh"
stage "Build and test"                               native
stage "The browser build, and its tests in Node and headless Chromium" browser
stage "The Windows build, and its tests under Wine"  env VELMORA_HOST_BIN="$top/build/bin" VELMORA_WERROR=ON \
                                                      "$top/scripts/windows.sh" --test
stage "Build and test with sanitizers"               sanitizers
stage "Fuzz each reader briefly"                     "$top/scripts/fuzz.sh" "${VELMORA_FUZZ_SECONDS:-60}"
stage "The Debian package: built, checked, installed with apt, played as an ordinary user, purged" \
  env VELMORA_HOST_BIN="$top/build/bin" VELMORA_WERROR=ON "$top/scripts/package.sh" --test

# ---- Running them ---------------------------------------------------------------------------------
duration() {
  local s="$1"
  if [ "$s" -ge 60 ]; then printf '%dm %02ds' $((s / 60)) $((s % 60)); else printf '%ds' "$s"; fi
}

width=5
for entry in "${stages[@]}"; do
  title="${entry%%$'\t'*}"
  [ ${#title} -le "$width" ] || width=${#title}
done
summary=()
started=$(date +%s)
status=0
for entry in "${stages[@]}"; do
  title="${entry%%$'\t'*}"
  if [ "$status" -ne 0 ]; then
    summary+=("$(printf '  %-*s  %s' "$width" "$title" "not run")")
    continue
  fi
  echo "== $title"
  begun=$(date +%s)
  # A stage runs in a subshell of its own with -e in force (a tested command would switch it off), so
  # that its first failing command ends it; the run goes on to the summary either way.
  set +e
  (
    set -e
    eval "${entry#*$'\t'}"
  )
  status=$?
  set -e
  took=$(duration $(($(date +%s) - begun)))
  if [ "$status" -eq 0 ]; then
    echo "-- $title: $took"
    summary+=("$(printf '  %-*s  %s' "$width" "$title" "$took")")
  else
    echo "-- $title: FAILED (status $status) after $took"
    summary+=("$(printf '  %-*s  %s' "$width" "$title" "FAILED after $took")")
  fi
done

echo "== Summary"
printf '%s\n' "${summary[@]}"
printf '  %-*s  %s\n' "$width" "Total" "$(duration $(($(date +%s) - started)))"
if [ "$status" -ne 0 ]; then
  echo "The run stopped at the stage that failed." >&2
fi
exit "$status"
