#!/usr/bin/env bash
# Makes the pictures in docs/ from the game itself: builds the replay tool and the game's data when
# needed, then
#   docs/contact.png  the generator's contact sheet: the five stages at full light, at half and at the
#                     darkest, the three ghosts on every floor, the title, every sheet and the palette;
#   docs/run.png      the README's moving picture: docs/run.replay played on a fresh copy of the data,
#                     frames 3250 to 3500, every second one (an animated PNG of about half a megabyte);
#   docs/title.png, play.png, sealed.png, caught.png  frames of the end-to-end fixture's game
#                     (tests/e2e/clear_and_lose.txt): the title, stage 1, the seal banner, the death;
#   docs/dark.png     stage 1 at the darkest light: the same start, then standing still until the lamp
#                     has burnt down;
#   docs/stages.png   the five stages side by side, from docs/stages.replay;
#   docs/options.png  the options screen of the real game over stage 1, its Keyboard page, as a virtual X
#                     server of the 640x480 screen's size shows it (the port draws the screen into what
#                     the window shows only, so the replay tool never sees it).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh"
cmake -S "$top" -B "$top/build" >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target velmora velmora-replay velmora-datagen velmora_data
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
replay="$top/build/bin/velmora-replay"

"$top/build/bin/velmora-datagen" "$work/sheet" --contact-sheet "$top/docs/contact.png" >/dev/null

# A fresh copy of the game's data in $work/game (no record, no user files).
fresh() {
  rm -rf "$work/game"
  mkdir -p "$work/game/user_data"
  cp -r "$top/build/game/bmp" "$top/build/game/wave" "$top/build/game/data" "$top/build/game/Setting.ini" \
    "$work/game/"
}

# shot SCRIPT FRAME: the shown picture of that frame of the script's game, as $work/shot-FRAME.bmp.
shot() {
  fresh
  "$replay" --data "$work/game" --input "$1" --frames "$2" --screens "$work/shots" --every 1 --from "$2" \
    --to "$2" >/dev/null
  mv "$work/shots/frame-$(printf %06d "$2").bmp" "$work/shot-$2.bmp"
}
# The play view (with its counters) of a shot, doubled, in a black frame.
view() { convert "$work/shot-$1.bmp" -crop 160x160+80+40 +repage -scale 200% -bordercolor black -border 11 "$2"; }
whole() { convert "$work/shot-$1.bmp" -scale 200% "$2"; }

fresh
"$replay" --data "$work/game" --input "$top/docs/run.replay" --frames 3500 \
  --apng "$top/docs/run.png" --from 3250 --to 3500 --every 2

fixture="$top/tests/e2e/clear_and_lose.txt"
for f in 47 400 830 1466 1656 1786; do shot "$fixture" "$f"; done
whole 47 "$top/docs/title.png"
whole 400 "$top/docs/play.png"
whole 830 "$top/docs/sealed.png"
for f in 1466 1656 1786; do view "$f" "$work/caught-$f.png"; done
convert "$work"/caught-1466.png "$work"/caught-1656.png "$work"/caught-1786.png +append "$top/docs/caught.png"

printf 'clock 1089\n45\n1 z\n1\n1 z\n6400\n' >"$work/dark.replay"
shot "$work/dark.replay" 6440
whole 6440 "$top/docs/dark.png"

stages=()
for f in 290 1000 1950 3370 8180; do
  shot "$top/docs/stages.replay" "$f"
  view "$f" "$work/stage-$f.png"
  stages+=("$work/stage-$f.png")
done
convert "${stages[@]}" +append "$top/docs/stages.png"

# The real game on its own X server: a stage, then F1, down to the Keyboard page and into it.
fresh
cp -r "$top/build/game/icon" "$work/game/"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
# Waits, up to 30 s, for a condition (a command) to hold; says what it waited for when it does not.
wait_for() {
  local what="$1"
  shift
  for _ in $(seq 300); do
    "$@" && return 0
    sleep 0.1
  done
  echo "docs.sh: waited 30 s in vain for $what" >&2
  kill "${game:-}" "$xvfb" 2>/dev/null || true
  exit 1
}
wait_for "Xvfb's display number" test -s "$work/display"
export DISPLAY=":$(head -n 1 "$work/display")"
(cd "$work/game" && SDL_AUDIODRIVER=dummy VELMORA_NO_MESSAGE_BOX=1 "$top/build/game/velmora" --fullscreen) &
game=$!
wait_for "the game's window" sh -c "xdotool search --name '^Velmora$' >/dev/null 2>&1"
# The screen as it stands now, twice in a row the same: the options screen is open (no frame runs).
still() { import -window root rgb:- | cksum >"$work/a" && import -window root rgb:- | cksum >"$work/b" && cmp -s "$work/a" "$work/b"; }
# The keys are held and spaced by time: what is played only decides which moment of the stage the
# picture stands over, and the picture is taken once the options screen stands still.
tap() { xdotool keydown "$1"; sleep 0.12; xdotool keyup "$1"; sleep "${2:-0.1}"; }
sleep 1
tap z 0.5
tap z 3
tap F1
tap Down
tap z
for _ in 1 2 3 4; do tap Down; done
wait_for "the options screen to stand still" still
import -window root "$top/docs/options.png"
kill "$game" "$xvfb"
wait "$game" "$xvfb" 2>/dev/null || true
