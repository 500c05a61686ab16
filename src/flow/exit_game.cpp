// Leaving a stage: free what the stage held, then the next stage, the same stage again, or, with the
// last try gone, the record and the title.
#include "actors/enemy.h"
#include "common/common.h"
#include "flow/flow.h"
#include "graphics/graphics.h"
#include "stage/stage.h"

namespace {

// Slot 0 lives for the whole run and slot 5 belongs to the title.
constexpr int StageSlots[] = {SLOT_MAPCHIP,    SLOT_CHARA,       SLOT_ENEMY, SLOT_ACCESSORY,
                              SLOT_FIXED_TEXT, SLOT_CIRCLE_MASK, SLOT_WORK};

}  // namespace

void ExitGame() {
    for (int slot : StageSlots) {
        DDReleaseSurface(&BitmapSurfaces[slot]);
    }
    FreeMapData(&StageMap);
    FreeEnemyList(&EnemyList);
    StageState.GameState = 0;

    if (StageState.StageResult == 1) {
        SceneNo = 1;
        // No upper limit: the stage number wraps rather than overflowing.
        StageNo = int32_t(uint32_t(StageNo) + 1u);
    } else if (StageState.StageResult == 2) {
        Lives = int32_t(uint32_t(Lives) - 1u);
        if (Lives >= 0) {
            SceneNo = 1;
        } else {
            // A failed save is silent; the title shows the old record.
            SaveRecord(RECORD_FILE);
            SceneNo = 0;
        }
    }
}
