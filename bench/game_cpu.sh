#!/usr/bin/env bash
# The running game's own processor use, full screen under a virtual X server with the silent sound
# driver, in three stretches of one run: while the title's logo ripples (every frame a new picture),
# during play (keys sent through the X server walk the player about, so the view scrolls every frame)
# and at rest (the title waiting for a key, the picture unchanged). The game's time is the sum of its
# threads' time on the processor (/proc/PID/task/*/schedstat, in nanoseconds); the X server's is read
# the same way.
#
#   bench/game_cpu.sh [--screen WxH] [--runs N] GAME_DIR [OTHER_GAME_DIR...]
#
# With more game folders the games run in turn on the same server, run after run, so all meet the same
# load. Environment variables reach the games (VELMORA_PRESENT=texture, for one).
#
# Prints one line a run and game, then the medians:
#   game=DIR phase=ripple game_cpu_percent=... xserver_cpu_percent=... seconds=...
set -euo pipefail

usage="usage: $0 [--screen WxH] [--runs N] GAME_DIR [OTHER_GAME_DIR...]"
if [ "${1:-}" != "--inside" ]; then
  screen=1280x1024
  runs=3
  while [ $# -gt 0 ]; do
    case "$1" in
      --screen) screen="${2:?$usage}"; shift 2 ;;
      --runs) runs="${2:?$usage}"; shift 2 ;;
      -*) echo "$usage" >&2; exit 2 ;;
      *) break ;;
    esac
  done
  games=()
  for dir in "$@"; do
    games+=("$(cd "$dir" && pwd)")
  done
  [ ${#games[@]} -ge 1 ] || { echo "$usage" >&2; exit 2; }
  exec xvfb-run -a -s "-screen 0 ${screen}x24" "$0" --inside "$screen" "$runs" "${games[@]}"
fi
shift
screen="$1"
runs="$2"
shift 2
games=("$@")

# Nanoseconds on the processor of every thread of a process so far.
cpu_ns() {
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'
}
now_ns() {
  date +%s%N
}

xserver="$(pgrep -n -f "Xvfb ${DISPLAY} " || true)"
results="$(mktemp)"
trap 'rm -f "$results"' EXIT

# Measures the game and the X server over SECONDS and appends a line for PHASE.
measure() {
  local game="$1" name="$2" phase="$3" seconds="$4"
  local g0 x0 t0 g1 x1 t1
  g0="$(cpu_ns "$game")"; x0="$( [ -n "$xserver" ] && cpu_ns "$xserver" || echo 0)"; t0="$(now_ns)"
  sleep "$seconds"
  g1="$(cpu_ns "$game")"; x1="$( [ -n "$xserver" ] && cpu_ns "$xserver" || echo 0)"; t1="$(now_ns)"
  awk -v n="$name" -v p="$phase" -v g=$((g1 - g0)) -v x=$((x1 - x0)) -v t=$((t1 - t0)) 'BEGIN {
    printf "game=%s phase=%s game_cpu_percent=%.2f xserver_cpu_percent=%.2f seconds=%.2f\n", n, p, 100 * g / t, 100 * x / t, t / 1e9
  }' | tee -a "$results"
}

one_run() {
  local dir="$1"
  local name
  name="$(echo "$dir" | awk -F/ '{ print (NF > 2 ? $(NF - 2) "/" : "") $(NF - 1) "/" $NF }')"
  cd "$dir"
  SDL_AUDIODRIVER=dummy VELMORA_NO_MESSAGE_BOX=1 ./velmora 2>/dev/null &
  local game=$!
  local window=""
  for _ in $(seq 200); do
    window="$(xdotool search --name '^Velmora$' 2>/dev/null | head -n 1 || true)"
    [ -n "$window" ] && break
    sleep 0.02
  done
  if [ -z "$window" ]; then
    echo "game=$name: no window" >&2
    kill "$game" 2>/dev/null || true
    wait "$game" || true
    return
  fi
  # The title fades in for half a second and ripples its logo for 3.3 s after that.
  sleep 1.0
  measure "$game" "$name" ripple 2.4
  sleep 1.0
  measure "$game" "$name" rest 4
  # Z starts a game; after the title's fade-out and the stage's fade-in, walk in a square.
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool keydown z; sleep 0.1; xdotool keyup z
  sleep 2.5
  xdotool keydown Right
  sleep 0.5
  ( for key in Down Left Up Right Down Left; do
      sleep 0.8; xdotool keyup Right Down Left Up; xdotool keydown "$key"
    done ) &
  local walker=$!
  measure "$game" "$name" play 4
  wait "$walker" || true
  xdotool keyup Right Down Left Up
  xdotool key Escape
  for _ in $(seq 50); do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
  done
  kill -TERM "$game" 2>/dev/null || true
  local status=0
  wait "$game" || status=$?
  [ "$status" -eq 0 ] || echo "game=$name: exit status $status" >&2
}

echo "screen ${screen}, load average $(cut -d' ' -f1-3 /proc/loadavg)"
for _ in $(seq "$runs"); do
  for dir in "${games[@]}"; do
    one_run "$dir"
  done
done
echo "medians over ${runs} runs (load average now $(cut -d' ' -f1-3 /proc/loadavg)):"
sort -k1,1 -k2,2 "$results" | awk '
  { key = $1 " " $2; split($3, g, "="); split($4, x, "="); n[key]++; gv[key, n[key]] = g[2]; xv[key, n[key]] = x[2]; keys[key] = 1 }
  function median(arr, k, c,    i, j, t, v) {
    for (i = 1; i <= c; i++) v[i] = arr[k, i]
    for (i = 1; i <= c; i++) for (j = i + 1; j <= c; j++) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
    return c % 2 ? v[(c + 1) / 2] : (v[c / 2] + v[c / 2 + 1]) / 2
  }
  END { for (k in keys) printf "%s game_cpu_percent=%.2f xserver_cpu_percent=%.2f (min %s, max %s)\n", k, median(gv, k, n[k]), median(xv, k, n[k]), minv(k), maxv(k) }
  function minv(k,   i, m) { m = gv[k, 1]; for (i = 2; i <= n[k]; i++) if (gv[k, i] + 0 < m + 0) m = gv[k, i]; return m }
  function maxv(k,   i, m) { m = gv[k, 1]; for (i = 2; i <= n[k]; i++) if (gv[k, i] + 0 > m + 0) m = gv[k, i]; return m }
' | sort
