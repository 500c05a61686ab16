// The player and the enemies. Drawing an actor steps its animation, so animations run in drawn frames;
// an enemy out of sight is neither drawn nor animated. Enemies are half-blended to look translucent.
#include "actors/draw.h"
#include "graphics/graphics.h"

namespace {

// The 32x32 sprite hangs 8 pixels left of and 16 above the 16x16 box.
constexpr int32_t SPRITE_X = VIEW_LEFT - 8;
constexpr int32_t SPRITE_Y = VIEW_TOP - 16;

bool InView(int32_t spriteOffset) { return spriteOffset >= -31 && spriteOffset < VIEW_SIZE; }

}  // namespace

void DrawPlayer(PlayerRecord* player) {
    Actor& body = player->body;
    const int32_t row = FacingRow(body.facing);
    int32_t cell = StepAnim(&body.anim);
    if (body.anim.number == ANIM_ACTION && cell == ANIM_END) {
        // The action is over: the walking picture shows in this same frame.
        RequestAnim(&body.anim, ANIM_WALK);
        cell = StepAnim(&body.anim);
    }
    if (cell < 0) {
        return;  // the end of the death animation shows nothing
    }
    DDBltClip(&BackBuffer, (body.screenPos.x >> 16) + SPRITE_X, (body.screenPos.y >> 16) + SPRITE_Y, 32, 32,
              &BitmapSurfaces[SLOT_CHARA], cell * 32, row * 32, 1);
}

void DrawEnemies(EnemyListRecord* list) {
    if (list->head == nullptr) {
        return;
    }
    // In list order: later enemies over earlier ones.
    for (list->cursor = list->head->next; list->cursor != nullptr && list->cursor != list->tail;
         list->cursor = list->cursor->next) {
        Enemy& enemy = list->cursor->enemy;
        const int32_t ex = (enemy.actor.screenPos.x >> 16) - 8;
        if (!InView(ex)) {
            continue;
        }
        const int32_t ey = (enemy.actor.screenPos.y >> 16) - 16;
        if (!InView(ey)) {
            continue;
        }
        const int32_t row = FacingRow(enemy.actor.facing);
        const int32_t cell = StepAnim(&enemy.actor.anim);
        // Each look has four columns of the sheet; walking uses its cells 1 and 2.
        HalfBlendBlt(&BackBuffer, ex + 80, ey + 40, 32, 32, &BitmapSurfaces[SLOT_ENEMY],
                     (cell + enemy.appearance * 4) * 32, row * 32, HalfBlendTable);
    }
}
