/*
 * Defines the player and enemy list, which start and reset value-initialised.
 */
#include "actors/actor.h"
#include "actors/enemy.h"
#include "actors/player.h"

PlayerRecord Player = {};
EnemyListRecord EnemyList = {};

void ResetActorsGlobals() {
    Player = {};
    EnemyList = {};
}
