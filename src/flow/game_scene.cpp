// The game scene: one stage at a time, set up, run through its sub-states (unless paused) and left.
// Also the stage set-up, the stage's opening fade-in and closing fade-out, and the full game screen.
#include "actors/draw.h"
#include "actors/enemy.h"
#include "actors/player.h"
#include "common/common.h"
#include "flow/flow.h"
#include "graphics/graphics.h"
#include "stage/stage.h"

namespace {

constexpr int SUB_STATE_COUNT = 5;

// The stage's pictures, in the order they are loaded.
constexpr int StageArtSlots[] = {SLOT_MAPCHIP,   SLOT_CHARA,      SLOT_ENEMY,
                                 SLOT_ACCESSORY, SLOT_FIXED_TEXT, SLOT_CIRCLE_MASK};

void (*const SubStates[SUB_STATE_COUNT])() = {StageStart, StagePlay, StageClear, PlayerDeath, StageEnd};

}  // namespace

bool GameScene() {
    switch (StageState.GameState) {
    case 0:
        if (!InitStage()) {
            return false;
        }
        RunGameSubState();
        break;
    case 1: RunGameSubState(); break;
    case -1: ExitGame(); break;
    default: break;
    }
    return true;
}

// A failing step stops the set-up; what it loaded stays.
bool InitStage() {
    for (int slot : StageArtSlots) {
        if (!DDLoadSlot(slot)) {
            return false;
        }
    }
    // The death sequence copies the play view here.
    if (!DDCreateSurface(&BitmapSurfaces[SLOT_WORK], VIEW_SIZE, VIEW_SIZE, 1, 1)) {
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

// A pause freezes every sub-state, fades and closing sequences included; the frame still presents what
// the back buffer holds.
void RunGameSubState() {
    if (PauseFlag) {
        return;
    }
    const int32_t sub = StageState.GameSubState;
    if (sub >= 0 && sub < SUB_STATE_COUNT) {
        SubStates[sub]();
    }
}

// The stage fades in while shown still.
void StageStart() {
    if (FadeInStep(WorkPalette, 0, FADED_ENTRIES - 1, 0, 0, 0, FADE_STEP, BasePalette)) {
        StageState.GameSubState = 1;
        PaletteUpdate = false;
    }
    DDFillRect(&BackBuffer, VIEW_LEFT, VIEW_TOP, VIEW_SIZE, VIEW_SIZE, 3);
    DrawGameScreen();
}

// The last picture of the closing sequence fades out; nothing is drawn.
void StageEnd() {
    if (FadeOutStep(WorkPalette, 0, FADED_ENTRIES - 1, 0, 0, 0, FADE_STEP, BasePalette)) {
        StageState.GameState = -1;
        PaletteUpdate = false;
    }
}

void DrawCircleMask() {
    DDBltClip(&BackBuffer, 0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT, &BitmapSurfaces[SLOT_CIRCLE_MASK], 0, 0, 1);
}

void DrawGameScreen() {
    DrawMap();
    DrawPlayer(&Player);
    DrawEnemies(&EnemyList);
    DrawCircleMask();
    DrawStageNumber();
    DrawLives();
}
