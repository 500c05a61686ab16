// The enemy list: head and tail sentinels around the enemies in the order they came; nodes are heap
// blocks of the stage. Set-up fills it away from the player; opened objects add to it during play.
#include <cmath>

#include "actors/enemy.h"
#include "actors/fixed.h"
#include "actors/player.h"
#include "common/common.h"
#include "platform/memory.h"
#include "stage/stage.h"

namespace {

EnemyNode* NewNode() {
    auto* node = static_cast<EnemyNode*>(MemAlloc(sizeof(EnemyNode)));
    if (node != nullptr) {
        *node = EnemyNode{};
    }
    return node;
}

// Bigger stages and later stages hold more enemies.
int64_t StartingEnemies() {
    const int32_t n = (StageMap.width + StageMap.height) / 2;
    const double count = double(n) * double(n) * 0.01 + double(StageNo) * 10.0;
    return int64_t(count);
}

// The player's box grown by the safe margin on every side; only its four edges are read.
Actor SafeBox() {
    const Actor& body = Player.body;
    const int32_t margin = FxPixels(ENEMY_SAFE_MARGIN);
    Actor box = {};
    box.screenPos = {FxSub(body.screenPos.x, margin), FxSub(body.screenPos.y, margin)};
    box.screenTopRight.x = FxAdd(body.screenTopRight.x, margin);
    box.screenBottomLeft.y = FxAdd(body.screenBottomLeft.y, margin);
    return box;
}

}  // namespace

bool InitEnemy(EnemyListRecord* list) {
    if (list->head != nullptr) {
        return false;
    }
    list->head = NewNode();
    if (list->head == nullptr) {
        return false;
    }
    list->tail = NewNode();
    if (list->tail == nullptr) {
        return false;  // the lone head is freed with the list
    }
    list->head->next = list->tail;
    list->tail->prev = list->head;
    list->cursor = list->tail;

    const int64_t count = StartingEnemies();
    const Actor safe = SafeBox();
    for (int64_t i = 0; i < count; ++i) {
        Enemy enemy = {};
        do {
            // Any pixel of the world, whatever the tile; x is drawn first.
            enemy.actor.pos.x = FxPixels(Rand() % StageMap.pixelWidth);
            enemy.actor.pos.y = FxPixels(Rand() % StageMap.pixelHeight);
            SetBoxFromPosition(&enemy.actor);
            UpdateScreenPoints(&enemy.actor);
        } while (BoxesOverlap(&safe, &enemy.actor));
        if (!AddEnemy(list, &enemy)) {
            return false;
        }
    }
    return true;
}

bool AddEnemy(EnemyListRecord* list, const Enemy* enemyTemplate) {
    if (list->tail == nullptr) {
        return false;  // no list set up
    }
    Enemy enemy = *enemyTemplate;
    enemy.appearance = Rand() % 3;
    enemy.behaviour = uint8_t(Rand() % 3);
    enemy.range = Rand() % 97 + 32;
    const int32_t r = Rand();
    switch (enemy.behaviour) {
    case BEHAVIOUR_CHASER: enemy.speed = 26214 + r % 26215; break;   // 0.40 .. 0.80 px a frame
    case BEHAVIOUR_STALKER: enemy.speed = 45875 + r % 65537; break;  // 0.70 .. 1.20
    default: enemy.speed = 13107 + r % 117966; break;                // 0.20 .. 0.70
    }
    enemy.actor.anim.table = AnimTable;
    SetAnim(&enemy.actor.anim, ANIM_WALK);

    EnemyNode* node = NewNode();
    if (node == nullptr) {
        return false;
    }
    node->enemy = enemy;
    EnemyNode* tail = list->tail;
    node->next = tail;
    node->prev = tail->prev;
    tail->prev->next = node;
    tail->prev = node;
    list->count += 1;
    return true;
}

void FreeEnemyList(EnemyListRecord* list) {
    // From the head along the next links; the tail sentinel is the last node freed.
    EnemyNode* node = list->head;
    while (node != nullptr) {
        EnemyNode* next = node->next;
        MemFree(node);
        node = next;
    }
    list->count = 0;
    list->head = nullptr;
    list->tail = nullptr;
    list->cursor = nullptr;
}
