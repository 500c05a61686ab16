// The action: the player raises its lamp to the tile ahead; every closed object under the probe's four
// corners opens, each with its own sound.
#include "actors/fixed.h"
#include "actors/open_tile.h"
#include "actors/player.h"
#include "sound/sound.h"
#include "stage/stage.h"

namespace {

constexpr int32_t TILE_STEP = 32 << 16;

}  // namespace

void PlaceProbe(PlayerRecord* player) {
    const Point body = player->body.pos;
    const int32_t facing = player->body.facing;
    Actor& probe = player->probe;
    // A diagonal facing aims up or down; without a facing the probe stays where it was.
    if ((facing & FACE_UP) != 0) {
        probe.pos = {body.x, FxSub(body.y, TILE_STEP)};
    } else if ((facing & FACE_DOWN) != 0) {
        probe.pos = {body.x, FxAdd(body.y, TILE_STEP)};
    } else if ((facing & FACE_LEFT) != 0) {
        probe.pos = {FxSub(body.x, TILE_STEP), body.y};
    } else if ((facing & FACE_RIGHT) != 0) {
        probe.pos = {FxAdd(body.x, TILE_STEP), body.y};
    }
    probe.pos.x = WrapCoord(probe.pos.x, StageMap.width);
    probe.pos.y = WrapCoord(probe.pos.y, StageMap.height);
    SetBoxFromPosition(&probe);
}

void ProbeTile(int32_t x, int32_t y) {
    const int32_t col = FxTile(x) & (StageMap.width - 1);
    const int32_t row = FxTile(y) & (StageMap.height - 1);
    if (TileAt(col, row) == TILE_CLOSED) {
        // The lid sounds even when no enemy could be let out.
        OpenTile(col, row);
        DSPlay(&SoundGroups[SE_OPEN], 0);
    }
}

void PlayerAction(PlayerRecord* player) {
    if (player->body.anim.number == ANIM_ACTION) {
        return;  // an action is already running
    }
    RequestAnim(&player->body.anim, ANIM_ACTION);
    PlaceProbe(player);
    const Actor& probe = player->probe;
    ProbeTile(probe.pos.x, probe.pos.y);
    ProbeTile(probe.topRight.x, probe.topRight.y);
    ProbeTile(probe.bottomLeft.x, probe.bottomLeft.y);
    ProbeTile(probe.bottomRight.x, probe.bottomRight.y);
}
