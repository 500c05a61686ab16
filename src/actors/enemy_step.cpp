// One frame of the enemies: a released enemy waits, one that sees the player follows its behaviour, any
// other wanders. Then one overlap test against the player decides the catch.
#include "actors/enemy.h"
#include "actors/fixed.h"
#include "actors/player.h"
#include "common/common.h"
#include "sound/sound.h"
#include "stage/stage.h"

namespace {

constexpr int32_t WanderFacings[4] = {FACE_UP, FACE_DOWN, FACE_LEFT, FACE_RIGHT};

// One step of the enemy's centre towards a point at its speed, turning it to face the way it went.
void HeadFor(Enemy* enemy, Point point) {
    Actor& a = enemy->actor;
    MoveToward(&a.centre.x, &a.centre.y, point.x, point.y, enemy->speed, &a.facing);
    SetBoxFromCentre(&a);
    UpdateScreenPoints(&a);
}

void StepEnemy(Enemy* enemy) {
    if (enemy->wait > 0) {
        enemy->wait -= 1;
        UpdateScreenPoints(&enemy->actor);  // stays in place but follows the camera
        return;
    }
    if (!PlayerInRange(enemy)) {
        Wander(enemy);
        return;
    }
    switch (enemy->behaviour) {
    case BEHAVIOUR_CHASER: ChasePlayer(enemy); break;
    case BEHAVIOUR_STALKER: StalkPlayer(enemy); break;
    case BEHAVIOUR_WANDERER: Wander(enemy); break;
    default: break;
    }
}

}  // namespace

void UpdateEnemies(EnemyListRecord* list) {
    if (list->head == nullptr) {
        return;
    }
    for (list->cursor = list->head->next; list->cursor != nullptr && list->cursor != list->tail;
         list->cursor = list->cursor->next) {
        StepEnemy(&list->cursor->enemy);
    }
}

bool PlayerInRange(const Enemy* enemy) {
    // The enemy's screen box grown by its sight margin.
    const Actor& a = enemy->actor;
    const int32_t margin = FxPixels(enemy->range);
    Actor sight = {};
    sight.screenPos = {FxSub(a.screenPos.x, margin), FxSub(a.screenPos.y, margin)};
    sight.screenTopRight.x = FxAdd(a.screenTopRight.x, margin);
    sight.screenBottomLeft.y = FxAdd(a.screenBottomLeft.y, margin);
    return BoxesOverlap(&Player.body, &sight);
}

void ChasePlayer(Enemy* enemy) { HeadFor(enemy, Player.body.centre); }

void StalkPlayer(Enemy* enemy) {
    // The stalker heads for where the player was when it last looked.
    enemy->counter += 1;
    if (enemy->counter >= STALK_REFRESH_FRAMES) {
        enemy->counter = 0;
        enemy->target = Player.body.centre;
    }
    HeadFor(enemy, enemy->target);
}

void Wander(Enemy* enemy) {
    enemy->counter += 1;
    if (enemy->counter >= WANDER_TURN_FRAMES) {
        enemy->counter = 0;
        enemy->actor.facing = WanderFacings[Rand() % 4];
    }
    Actor& a = enemy->actor;
    switch (a.facing) {
    case FACE_LEFT: a.pos.x = WrapCoord(FxSub(a.pos.x, enemy->speed), StageMap.width); break;
    case FACE_RIGHT: a.pos.x = WrapCoord(FxAdd(a.pos.x, enemy->speed), StageMap.width); break;
    case FACE_UP: a.pos.y = WrapCoord(FxSub(a.pos.y, enemy->speed), StageMap.height); break;
    case FACE_DOWN: a.pos.y = WrapCoord(FxAdd(a.pos.y, enemy->speed), StageMap.height); break;
    default: break;  // not turned yet
    }
    SetBoxFromPosition(&a);
    UpdateScreenPoints(&a);
}

bool EnemyTouchesPlayer(EnemyListRecord* list) {
    if (list->head == nullptr) {
        return false;
    }
    // Waiting enemies catch too.
    for (list->cursor = list->head->next; list->cursor != nullptr && list->cursor != list->tail;
         list->cursor = list->cursor->next) {
        if (BoxesOverlap(&Player.body, &list->cursor->enemy.actor)) {
            return true;
        }
    }
    return false;
}

void PlayDeathSound() { DSPlay(&SoundGroups[SE_DEATH], 0); }
