#!/usr/bin/env bash
# Start-up time: from the moment the process is started to its first presented frame, on the SDL device
# under a virtual X server, several times. Each run prints the steps' times; the last line is the median.
# Given a window manager's command (openbox, say), runs it on the server first, as on a player's desktop;
# without one the server is bare.
#
#   bench/startup.sh BUILD_DIR [RUNS] [WINDOW_MANAGER]
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
  build="$(cd "${1:?usage: $0 BUILD_DIR [RUNS] [WINDOW_MANAGER]}" && pwd)"
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$build" "${2:-7}" "${3:-}"
fi

build="$2"
runs="$3"
manager="$4"
errors="$(mktemp)"
wm_pid=""
trap 'rm -f "$errors"; [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true' EXIT
if [ -n "$manager" ]; then
  "$manager" >/dev/null 2>&1 &
  wm_pid=$!
  # Ready once it has named its check window on the root window.
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.05
  done
  echo "window manager: $manager"
fi
totals=()
for run in $(seq "$runs"); do
  out="$(SDL_AUDIODRIVER=dummy "$build/bin/velmora-bench-run" "$build/bin/velmora-bench-startup" 2>"$errors")" || {
    echo "run $run failed: $(tail -n 3 "$errors")"
    continue
  }
  start="$(grep -o 'start_ns=[0-9]*' "$errors" | cut -d= -f2)"
  at() { echo "$out" | grep "^$1=" | cut -d= -f2; }
  ms() { awk -v a="$1" -v b="$start" 'BEGIN { printf "%.1f", (a - b) / 1e6 }'; }
  total="$(ms "$(at first_present_ns)")"
  totals+=("$total")
  echo "run $run: main entered $(ms "$(at main_ns)") ms, window made $(ms "$(at window_ns)") ms, start-up done" \
    "$(ms "$(at init_done_ns)") ms, first frame presented $total ms"
done
if [ ${#totals[@]} -gt 0 ]; then
  printf '%s\n' "${totals[@]}" | sort -n | awk '{ v[NR] = $1 } END { printf "startup_median_ms=%.1f min=%.1f max=%.1f runs=%d\n", v[int((NR + 1) / 2)], v[1], v[NR], NR }'
fi
