// Setting a stage up: the game-screen art, the work surface, the grid, a fresh per-stage state, the
// closed objects, the player and the enemies. A failing step stops the set-up; what it loaded stays.
#include "actors/enemy.h"
#include "actors/player.h"
#include "common/common.h"
#include "graphics/graphics.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

// The stage's pictures, in the order they are loaded.
constexpr int StageArtSlots[] = {SLOT_MAPCHIP,    SLOT_CHARA,      SLOT_ENEMY,
                                 SLOT_ACCESSORY,  SLOT_FIXED_TEXT, SLOT_CIRCLE_MASK};

}  // namespace

bool InitStage() {
    for (int slot : StageArtSlots) {
        if (!DDLoadSlot(slot)) {
            return false;
        }
    }
    // The death sequence copies the play view here.
    if (!DDCreateSurface(&BitmapSurfaces[SLOT_WORK], 160, 160, 1, 1)) {
        DebugTrace("DDCreateSurface失敗！");
        return false;
    }
    if (!LoadMapData(&StageMap, StageFileFor(StageNo))) {
        DebugTrace("LoadMapData失敗！");
        return false;
    }
    ResetStageState();
    PlaceClosedTiles();
    // After the closed objects, so the player never starts on one.
    InitPlayer(&Player);
    if (!InitEnemy(&EnemyList)) {
        DebugTrace("InitEnemy失敗！");
        return false;
    }
    StageState.GameSubState = 0;
    PaletteUpdate = true;
    StageState.GameState = 1;
    return true;
}

void ResetStageState() {
    StageState = StageStateRecord{};
    StageState.LightGauge = LIGHT_MAX;
}
