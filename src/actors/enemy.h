// The enemies: drifting pursuers that ignore the tiles, kept in a list with head and tail sentinels.
#pragma once
#include <cstdint>
#include "actors/actor.h"

struct Enemy {
    Actor actor;
    int32_t speed;       // 16.16 pixels per frame
    int32_t range;       // sight margin in pixels
    int32_t wait;        // frames before it takes any step
    int32_t appearance;  // 0..2
    Point target;        // where a stalker heads
    int32_t counter;     // frames counted by wandering and stalking
    uint8_t behaviour;   // 0 chaser, 1 stalker, 2 wanderer
};

struct EnemyNode {
    Enemy enemy;
    EnemyNode* next;
    EnemyNode* prev;
};

struct EnemyListRecord {
    int32_t count;
    EnemyNode* head;
    EnemyNode* tail;
    EnemyNode* cursor;
};

extern EnemyListRecord EnemyList;

constexpr uint8_t BEHAVIOUR_CHASER = 0;
constexpr uint8_t BEHAVIOUR_STALKER = 1;
constexpr uint8_t BEHAVIOUR_WANDERER = 2;
constexpr int32_t ENEMY_SAFE_MARGIN = 320;
constexpr int32_t WANDER_TURN_FRAMES = 85;
constexpr int32_t STALK_REFRESH_FRAMES = 170;
constexpr int32_t RELEASED_ENEMY_WAIT = 100;

bool InitEnemy(EnemyListRecord* list);
bool AddEnemy(EnemyListRecord* list, const Enemy* enemyTemplate);
void UpdateEnemies(EnemyListRecord* list);
bool EnemyTouchesPlayer(EnemyListRecord* list);
void PlayDeathSound();
// The game scene's leave step: frees every node, sentinels included, and empties the list.
void FreeEnemyList(EnemyListRecord* list);

bool PlayerInRange(const Enemy* enemy);
void ChasePlayer(Enemy* enemy);
void StalkPlayer(Enemy* enemy);
void Wander(Enemy* enemy);
void MoveToward(int32_t* px, int32_t* py, int32_t tx, int32_t ty, int32_t speed, int32_t* facing);
