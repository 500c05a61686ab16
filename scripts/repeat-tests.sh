#!/usr/bin/env bash
# Runs the suites that watch the game run in real time N times in a row and says how many runs of each
# passed: the Xvfb suites of the normal build (ctest -L 'sdl|port|smoke' in build/), the browser suite
# (ctest in build-web/) and the Wine suite (scripts/windows.sh --test-only in build-windows/). Each is
# built once first. Not part of CI: it is how a claim that they never fail by chance is checked, idle or
# with the machine kept busy, e.g. in a slice of four cores with eight busy processes beside it:
#   taskset -c 0-3 sh -c 'while :; do :; done' &   (eight of these)
#   taskset -c 0-3 scripts/repeat-tests.sh 10
# The output of every failed run is kept in build/repeat-logs/.
#   scripts/repeat-tests.sh N [xvfb] [browser] [wine]    (all three when none is named)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
usage() {
  echo "usage: $0 N [xvfb] [browser] [wine]" >&2
  exit 2
}
[ $# -ge 1 ] || usage
runs="$1"
shift
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || usage
suites=("$@")
[ ${#suites[@]} -gt 0 ] || suites=(xvfb browser wine)
for suite in "${suites[@]}"; do
  case "$suite" in xvfb | browser | wine) ;; *) usage ;; esac
done
# As many jobs as the cores this runs on (taskset limits them), and never more than eight.
jobs="$(nproc)"
[ "$jobs" -le 8 ] || jobs=8
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
logs="$top/build/repeat-logs"

build() {
  case "$1" in
    xvfb)
      "$top/scripts/deps.sh"
      cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON >/dev/null
      cmake --build "$top/build" -j"$jobs" >/dev/null ;;
    browser)
      "$top/scripts/deps.sh" browser-tests
      VELMORA_HOST_BIN="$top/build/bin" VELMORA_WERROR=ON "$top/scripts/web.sh" --build-only >/dev/null ;;
    wine)
      VELMORA_HOST_BIN="$top/build/bin" VELMORA_WERROR=ON "$top/scripts/windows.sh" >/dev/null ;;
  esac
}

run() {
  case "$1" in
    xvfb) (cd "$top/build" && ctest --output-on-failure -j"$jobs" -L '^(sdl|port|smoke)$') ;;
    browser) (cd "$top/build-web" && ctest --output-on-failure -j"$jobs") ;;
    wine) "$top/scripts/windows.sh" --test-only ;;
  esac
}

# The browser and Wine builds take the native build's tools.
if [[ " ${suites[*]} " != *" xvfb "* ]] && [ ! -x "$top/build/bin/velmora-replay" ]; then
  build xvfb
fi
for suite in "${suites[@]}"; do
  echo "== Building for the $suite suite"
  build "$suite"
done

mkdir -p "$logs"
declare -A passed
declare -A failures
for suite in "${suites[@]}"; do
  passed[$suite]=0
  failures[$suite]=""
done
for ((i = 1; i <= runs; ++i)); do
  for suite in "${suites[@]}"; do
    log="$logs/$suite-$i.log"
    begun=$(date +%s)
    if run "$suite" >"$log" 2>&1; then
      passed[$suite]=$((passed[$suite] + 1))
      rm -f "$log"
      echo "run $i of $runs, $suite: passed ($(($(date +%s) - begun)) s)"
    else
      failures[$suite]+=" $i"
      echo "run $i of $runs, $suite: FAILED ($(($(date +%s) - begun)) s), output in $log"
    fi
  done
done

echo "== $runs runs in a row on $(nproc) cores ($(uptime | sed 's/.*load average/load average/'))"
status=0
for suite in "${suites[@]}"; do
  echo "$suite: ${passed[$suite]} of $runs passed${failures[$suite]:+; failed in runs${failures[$suite]}}"
  [ "${passed[$suite]}" -eq "$runs" ] || status=1
done
exit "$status"
