#!/usr/bin/env bash
# Starts the real game in a virtual X server, waits for its window "Velmora", lets it run for a moment,
# optionally takes a screenshot, sends Escape and answers the game's exit status.
# Usage: run_game.sh GAME_DIR [SCREENSHOT.png] [SECONDS_BEFORE_ESCAPE]
set -u
game_dir="$1"
shot="${2:-}"
linger="${3:-2}"
inner=$(cat <<'INNER'
cd "$GAME_DIR" || exit 90
SDL_AUDIODRIVER=dummy VELMORA_NO_MESSAGE_BOX=1 ./velmora 2>"$GAME_DIR/../smoke-stderr.txt" &
pid=$!
wid=""
for _ in $(seq 100); do
  wid=$(xdotool search --name '^Velmora$' 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$wid" ]; then
  kill "$pid" 2>/dev/null; wait "$pid"; echo "no window titled Velmora" >&2; exit 91
fi
sleep "$LINGER"
if [ -n "$SHOT" ]; then import -window root "$SHOT"; fi
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key Escape
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid"; echo "the game did not quit on Escape" >&2; exit 92; fi
wait "$pid"
INNER
)
GAME_DIR="$game_dir" SHOT="$shot" LINGER="$linger" \
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c "$inner"
