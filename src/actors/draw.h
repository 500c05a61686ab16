// Drawing the game screen into BackBuffer: the tiles, the player, the translucent enemies, the counters.
#pragma once
#include "actors/enemy.h"
#include "actors/player.h"

void DrawMap();
void DrawPlayer(PlayerRecord* player);
void DrawEnemies(EnemyListRecord* list);
void DrawStageNumber();
void DrawLives();
