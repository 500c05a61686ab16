#!/usr/bin/env bash
# Makes the README's moving picture, docs/run.png, from the script docs/run.replay: builds the replay
# tool and the game's data when needed, plays the script on a fresh copy of the data and keeps frames
# 3250 to 3500, every second one (an animated PNG of about half a megabyte).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh"
cmake -S "$top" -B "$top/build" >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target velmora-replay velmora_data
copy="$(mktemp -d)"
trap 'rm -rf "$copy"' EXIT
cp -r "$top/build/game/bmp" "$top/build/game/wave" "$top/build/game/data" "$top/build/game/Setting.ini" "$copy/"
mkdir "$copy/user_data"
"$top/build/bin/velmora-replay" --data "$copy" --input "$top/docs/run.replay" --frames 3500 \
  --apng "$top/docs/run.png" --from 3250 --to 3500 --every 2
