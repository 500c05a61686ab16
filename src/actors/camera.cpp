// The camera follows the player so that its box sits at (72, 80) of the 160x160 play view; actors are
// mapped onto the view relative to it.
#include "actors/actor.h"
#include "actors/fixed.h"
#include "stage/stage.h"

namespace {

// Past this distance from the right (bottom) end of the world the view shows the world's start again.
constexpr int32_t VIEW_WRAP_X = 136;
constexpr int32_t VIEW_WRAP_Y = 144;

}  // namespace

void UpdateCamera(const Actor* actor) {
    StageState.cameraX = ((actor->pos.x >> 16) - 72) & (StageMap.pixelWidth - 1);
    StageState.cameraY = ((actor->pos.y >> 16) - 80) & (StageMap.pixelHeight - 1);
}

void UpdateScreenPoints(Actor* actor) {
    // Only the view running past the right or bottom end is mapped across the wrap: actors near the
    // world's start are then shown after its end.
    int32_t ox = StageState.cameraX;
    if (StageState.cameraX > StageMap.pixelWidth - VIEW_WRAP_X && actor->pos.x < FxPixels(VIEW_WRAP_X)) {
        ox = StageState.cameraX - StageMap.pixelWidth;
    }
    int32_t oy = StageState.cameraY;
    if (StageState.cameraY > StageMap.pixelHeight - VIEW_WRAP_Y && actor->pos.y < FxPixels(VIEW_WRAP_Y)) {
        oy = StageState.cameraY - StageMap.pixelHeight;
    }
    const int32_t sx = FxSub(actor->pos.x, FxPixels(ox));
    const int32_t sy = FxSub(actor->pos.y, FxPixels(oy));
    const int32_t sx15 = FxAdd(sx, FxPixels(15));
    const int32_t sy15 = FxAdd(sy, FxPixels(15));
    actor->screenPos = {sx, sy};
    actor->screenTopRight = {sx15, sy};
    actor->screenBottomLeft = {sx, sy15};
    actor->screenBottomRight = {sx15, sy15};
    actor->screenCentre = {FxAdd(sx, FxPixels(7)), FxAdd(sy, FxPixels(7))};
}
