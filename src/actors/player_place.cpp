// Placing the player at stage start: a random free tile, the box in the lower middle of it, the camera
// on it.
#include "actors/fixed.h"
#include "actors/player.h"
#include "common/common.h"
#include "stage/stage.h"

void InitPlayer(PlayerRecord* player) {
    *player = PlayerRecord{};
    player->body.anim.table = AnimTable;
    SetAnim(&player->body.anim, ANIM_WALK);

    int32_t col = 0;
    int32_t row = 0;
    do {
        col = Rand() % StageMap.width;  // the column is always drawn first
        row = Rand() % StageMap.height;
    } while (TileAttributes[TileAt(col, row) & 15] != 0);

    player->body.pos.x = FxAdd(FxShiftLeft(col, 21), FxPixels(8));
    player->body.pos.y = FxAdd(FxShiftLeft(row, 21), FxPixels(16));
    SetBoxFromPosition(&player->body);
    UpdateCamera(&player->body);
    UpdateScreenPoints(&player->body);
}
