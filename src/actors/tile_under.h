// The tile under a world point, for the player's and the probe's corner tests.
#pragma once
#include <cstdint>
#include "actors/actor.h"
#include "actors/fixed.h"
#include "stage/stage.h"

// Points are wrapped after every move, so the mask only guards a point that was not.
inline uint8_t TileUnder(Point p) {
    return TileAt(FxTile(p.x) & (StageMap.width - 1), FxTile(p.y) & (StageMap.height - 1));
}

// 1 when the tile under the point blocks the player, 0 when it is free.
inline int32_t BlockUnder(Point p) { return TileAttributes[TileUnder(p) & 15]; }
