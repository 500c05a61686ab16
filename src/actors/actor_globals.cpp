#include "actors/enemy.h"
#include "actors/player.h"

PlayerRecord Player = {};
EnemyListRecord EnemyList = {};
