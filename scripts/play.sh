#!/usr/bin/env bash
# Builds Velmora and its data, then starts the game from its data folder.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh" play
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TESTS=OFF >/dev/null
# Everything `cmake --install build` installs: the game, its data and icons, and the replay tool.
cmake --build "$top/build" -j"$(nproc)"
cd "$top/build/game"
exec ./velmora
