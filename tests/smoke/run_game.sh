#!/usr/bin/env bash
# Starts the real game on a virtual X server of its own, waits for its window "Velmora" and for its title
# to reach the screen (something other than black), optionally keeps that screen as a picture, sends
# Escape and answers the game's exit status. Each wait is for what the X server shows or the game does;
# its time-out is only a safety net and says what it waited for (exit status 90 to 93).
# Usage: run_game.sh GAME_DIR [SCREENSHOT.png]
set -u
game_dir="$1"
shot="${2:-}"
safety=120
work="$(mktemp -d)"
xvfb=""
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT

# wait_for WHAT COMMAND...: runs the command until it succeeds; fails, naming WHAT, after $safety s.
wait_for() {
  local what="$1"
  shift
  local end=$((SECONDS + safety))
  until "$@"; do
    if [ "$SECONDS" -ge "$end" ]; then
      echo "waited $safety s in vain for $what" >&2
      return 1
    fi
    sleep 0.05
  done
}

# The server picks a free display number itself and writes it once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
server_ready() { grep -q . "$work/display" || ! kill -0 "$xvfb" 2>/dev/null; }
wait_for "the X server" server_ready && grep -q . "$work/display" || exit 90
export DISPLAY=":$(head -n 1 "$work/display")"

cd "$game_dir" || exit 90
SDL_AUDIODRIVER=dummy VELMORA_NO_MESSAGE_BOX=1 ./velmora 2>"$game_dir/../smoke-stderr.txt" &
pid=$!
running() { kill -0 "$pid" 2>/dev/null; }
wid=""
window_or_end() {
  wid=$(xdotool search --name '^Velmora$' 2>/dev/null | head -n 1)
  [ -n "$wid" ] || ! running
}
wait_for "the window titled Velmora" window_or_end || exit 91
if [ -z "$wid" ]; then
  wait "$pid"
  pid=""
  echo "the game ended without a window titled Velmora" >&2
  exit 91
fi

title_shown() { [ "$(import -window root -colorspace Gray -format '%[fx:mean>0.01]' info: 2>/dev/null)" = 1 ]; }
wait_for "the title to reach the screen" title_shown || exit 93
if [ -n "$shot" ]; then import -window root "$shot"; fi

xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key Escape
ended() { ! running; }
wait_for "the game to quit on Escape" ended || exit 92
wait "$pid"
status=$?
pid=""
exit "$status"
