#!/usr/bin/env bash
# The running game's own processor use while it rests on the title screen: starts the real game under a
# virtual X server with the dummy sound driver, lets it settle, then reads its user and system time (and
# the X server's) from /proc over a stretch of seconds, and closes it with Escape.
#
#   bench/game_cpu.sh GAME_DIR [SECONDS] [SETTLE_SECONDS]
#
# Prints one line: game_cpu_percent=... xserver_cpu_percent=... seconds=... exit=...
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
  game_dir="$(cd "${1:?usage: $0 GAME_DIR [SECONDS] [SETTLE_SECONDS]}" && pwd)"
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$game_dir" "${2:-10}" "${3:-2}"
fi

game_dir="$2"
seconds="$3"
settle="$4"
ticks_per_second="$(getconf CLK_TCK)"

# utime + stime of a process, in clock ticks (fields 14 and 15 of /proc/PID/stat; the name in field 2
# is in parentheses and has no spaces for these programs).
cpu_ticks() {
  awk '{print $14 + $15}' "/proc/$1/stat"
}

xserver="$(pgrep -n -f "Xvfb ${DISPLAY} " || true)"
cd "$game_dir"
SDL_AUDIODRIVER=dummy ./velmora 2>/dev/null &
game=$!
sleep "$settle"
game0="$(cpu_ticks "$game")"
x0="$( [ -n "$xserver" ] && cpu_ticks "$xserver" || echo 0)"
start="$(date +%s.%N)"
sleep "$seconds"
game1="$(cpu_ticks "$game")"
x1="$( [ -n "$xserver" ] && cpu_ticks "$xserver" || echo 0)"
end="$(date +%s.%N)"

window="$(xdotool search --name '^Velmora$' 2>/dev/null | head -n 1 || true)"
if [ -n "$window" ]; then
  xdotool key --window "$window" Escape 2>/dev/null || true
fi
for _ in $(seq 50); do
  kill -0 "$game" 2>/dev/null || break
  sleep 0.1
done
kill -TERM "$game" 2>/dev/null || true
status=0
wait "$game" || status=$?

awk -v g=$((game1 - game0)) -v x=$((x1 - x0)) -v hz="$ticks_per_second" -v t0="$start" -v t1="$end" -v s="$status" \
  'BEGIN { d = t1 - t0; printf "game_cpu_percent=%.1f xserver_cpu_percent=%.1f seconds=%.2f exit=%d\n", 100 * g / hz / d, 100 * x / hz / d, d, s }'
