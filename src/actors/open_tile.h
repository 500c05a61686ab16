// Opening closed objects, and the exit.
#pragma once
#include <cstdint>
#include "actors/player.h"

bool OpenTile(int32_t col, int32_t row);
bool OnExitTile(const PlayerRecord* player);
