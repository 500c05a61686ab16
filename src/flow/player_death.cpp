// The death sequence: the collapse animation (120 frames) over the still scene, then the captured play
// view dissolving into a blur (200 frames, one smoothing pass every 10), then the death mark over it
// (100 frames), then the fade-out.
#include "actors/draw.h"
#include "flow/flow.h"
#include "graphics/graphics.h"
#include "stage/stage.h"

namespace {

constexpr int32_t BLUR_FRAMES = 200;
constexpr int32_t BLUR_INTERVAL = 10;
constexpr int32_t MARK_FRAMES = 100;

void DrawCapturedView() {
    DDBltClip(&BackBuffer, VIEW_LEFT, VIEW_TOP, VIEW_SIZE, VIEW_SIZE, &BitmapSurfaces[SLOT_WORK], 0, 0, 0);
}

void DrawDeathMark() {
    DrawCapturedView();
    DDBltClip(&BackBuffer, 144, 104, 32, 32, &BitmapSurfaces[SLOT_FIXED_TEXT], 0, 32, 1);
    DrawCircleMask();
}

// The enemies are drawn but do not move; DrawPlayer steps the collapse.
void Collapse() {
    DrawMap();
    DrawPlayer(&Player);
    DrawEnemies(&EnemyList);
    if (AnimCell(&Player.body.anim) == ANIM_END) {
        DDBltClip(&BitmapSurfaces[SLOT_WORK], 0, 0, VIEW_SIZE, VIEW_SIZE, &BackBuffer, VIEW_LEFT, VIEW_TOP, 0);
        DeathPhase = 2;
    }
    DrawCircleMask();
}

void Blur() {
    DeathTimer += 1;
    if (DeathTimer >= BLUR_FRAMES) {
        DeathTimer = 0;
        DeathPhase = 3;
    }
    if (DeathTimer % BLUR_INTERVAL == 0) {
        HalfBlendSmooth(&BitmapSurfaces[SLOT_WORK], 0, 0, VIEW_SIZE, VIEW_SIZE, HalfBlendTable);
    }
    DrawCapturedView();
    DrawCircleMask();
}

}  // namespace

void PlayerDeath() {
    switch (DeathPhase) {
    case 0:
        DeathTimer = 0;
        SetAnim(&Player.body.anim, ANIM_DEATH);
        DeathPhase = 1;
        Collapse();
        break;
    case 1: Collapse(); break;
    case 2: Blur(); break;
    case 3:
        DeathTimer += 1;
        if (DeathTimer >= MARK_FRAMES) {
            DeathPhase = 4;
        }
        DrawDeathMark();
        break;
    case 4:
        DrawDeathMark();
        DeathPhase = 0;
        StageState.GameSubState = 4;
        PaletteUpdate = true;
        break;
    default: break;
    }
}
