// World coordinates wrap at the edges of the stage by masking (the grid's sides are powers of two), and
// each actor carries the five points of its 16x16 box, recomputed after every move.
#include "actors/actor.h"
#include "actors/fixed.h"
#include "stage/stage.h"

namespace {

int32_t WrapX(int32_t x) { return WrapCoord(x, StageMap.width); }

int32_t WrapY(int32_t y) { return WrapCoord(y, StageMap.height); }

}  // namespace

int32_t WrapCoord(int32_t value, int32_t sizeInTiles) {
    uint32_t mask = (uint32_t(sizeInTiles) << 21) - 1u;
    return int32_t(uint32_t(value) & mask);
}

void SetBoxFromPosition(Actor* actor) {
    const int32_t x = actor->pos.x;
    const int32_t y = actor->pos.y;
    const int32_t x15 = FxAdd(x, FxPixels(15));
    const int32_t y15 = FxAdd(y, FxPixels(15));
    actor->topRight = {WrapX(x15), WrapY(y)};
    actor->bottomLeft = {WrapX(x), WrapY(y15)};
    actor->bottomRight = {WrapX(x15), WrapY(y15)};
    actor->centre = {WrapX(FxAdd(x, FxPixels(7))), WrapY(FxAdd(y, FxPixels(7)))};
}

void SetBoxFromCentre(Actor* actor) {
    // Steering enemies move their centre; the corners then lie 14 pixels apart.
    const int32_t left = FxSub(actor->centre.x, FxPixels(7));
    const int32_t right = FxAdd(actor->centre.x, FxPixels(7));
    const int32_t top = FxSub(actor->centre.y, FxPixels(7));
    const int32_t bottom = FxAdd(actor->centre.y, FxPixels(7));
    actor->pos = {WrapX(left), WrapY(top)};
    actor->topRight = {WrapX(right), WrapY(top)};
    actor->bottomLeft = {WrapX(left), WrapY(bottom)};
    actor->bottomRight = {WrapX(right), WrapY(bottom)};
}

bool BoxesOverlap(const Actor* a, const Actor* b) {
    // Touching edges count as overlap.
    if (a->screenPos.x > b->screenTopRight.x) {
        return false;
    }
    if (a->screenTopRight.x < b->screenPos.x) {
        return false;
    }
    if (a->screenPos.y > b->screenBottomLeft.y) {
        return false;
    }
    return a->screenBottomLeft.y >= b->screenPos.y;
}
