// Opening a closed object: it may hold the exit (more likely with every object opened before), else it
// may let out an enemy (more likely on later stages). Every opening brings back some light at once.
#include "actors/open_tile.h"
#include "actors/enemy.h"
#include "actors/fixed.h"
#include "common/common.h"
#include "sound/sound.h"
#include "stage/stage.h"

namespace {

constexpr int32_t OPENING_LIGHT = 3000;

// An enemy let out stands where the player would in that tile and waits before it moves.
bool LetOutEnemy(int32_t col, int32_t row) {
    Enemy enemy = {};
    enemy.actor.pos.x = FxAdd(FxShiftLeft(col, 21), FxPixels(8));
    enemy.actor.pos.y = FxAdd(FxShiftLeft(row, 21), FxPixels(16));
    SetBoxFromPosition(&enemy.actor);
    UpdateScreenPoints(&enemy.actor);
    enemy.wait = RELEASED_ENEMY_WAIT;
    return AddEnemy(&EnemyList, &enemy);
}

}  // namespace

bool OpenTile(int32_t col, int32_t row) {
    bool isExit = false;
    if (StageState.exitRevealed == 0 && StageState.exitChance > Rand() % 100 + 1) {
        isExit = true;
    }
    if (isExit) {
        TileAt(col, row) = TILE_EXIT;
        StageState.exitRevealed = 1;
    } else if (int64_t(StageNo) * 3 + 10 > Rand() % 100 + 1) {
        TileAt(col, row) = TILE_OPENED;
        if (!LetOutEnemy(col, row)) {
            return false;  // no enemy, and no sound, light or chance for it
        }
        DSPlay(&SoundGroups[SE_APPEAR], 0);
        StageState.exitChance += Rand() % 3 + 1;
    } else {
        TileAt(col, row) = TILE_OPENED;
        StageState.exitChance += Rand() % 2 + 1;
    }
    AddLight(&StageState.LightGauge, OPENING_LIGHT);
    ShowLightLevel();
    return true;
}

bool OnExitTile(const PlayerRecord* player) {
    const Point centre = player->body.centre;
    return TileAt(FxTile(centre.x) & (StageMap.width - 1), FxTile(centre.y) & (StageMap.height - 1)) == TILE_EXIT;
}
