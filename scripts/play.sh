#!/usr/bin/env bash
# Builds Velmora and its data, then starts the game from its data folder.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh" play
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TESTS=OFF >/dev/null
cmake --build "$top/build" --target velmora velmora_data -j"$(nproc)"
cd "$top/build/game"
exec ./velmora
