// The player's shift by whole steps, wrapping at the stage's edges, and the corner slides: the
// attributes of the box points on the moving side, weighted into an index, choose the shift that undoes
// the move on the blocked axis and, where only one of two edge points is blocked, nudges the player
// toward the open side so that it slides around corners.
#include "actors/fixed.h"
#include "actors/player.h"
#include "actors/tile_under.h"
#include "stage/stage.h"

namespace {

void Slide2(Actor* actor, Point heavy, Point light, const int32_t (&bits)[4]) {
    const int32_t index = BlockUnder(heavy) * 2 + BlockUnder(light);
    ShiftPlayer(actor, bits[index], PLAYER_SPEED, PLAYER_SPEED);
}

void Slide3(Actor* actor, Point p4, Point p2, Point p1, const int32_t (&bits)[8]) {
    const int32_t index = BlockUnder(p4) * 4 + BlockUnder(p2) * 2 + BlockUnder(p1);
    ShiftPlayer(actor, bits[index], PLAYER_DIAGONAL_SPEED, PLAYER_DIAGONAL_SPEED);
}

constexpr int32_t UpBits[4] = {0, 9, 10, 8};
constexpr int32_t DownBits[4] = {0, 5, 6, 4};
constexpr int32_t LeftBits[4] = {0, 6, 10, 2};
constexpr int32_t RightBits[4] = {0, 5, 9, 1};
constexpr int32_t UpLeftBits[8] = {0, 2, 8, 10, 10, 2, 8, 10};
constexpr int32_t UpRightBits[8] = {0, 1, 9, 1, 8, 9, 8, 9};
constexpr int32_t DownLeftBits[8] = {0, 2, 4, 6, 6, 2, 4, 6};
constexpr int32_t DownRightBits[8] = {0, 1, 5, 1, 4, 5, 4, 5};

}  // namespace

void ShiftPlayer(Actor* actor, int32_t bits, int32_t dx, int32_t dy) {
    if ((bits & FACE_UP) != 0) {
        actor->pos.y = WrapCoord(FxSub(actor->pos.y, dy), StageMap.height);
    }
    if ((bits & FACE_DOWN) != 0) {
        actor->pos.y = WrapCoord(FxAdd(actor->pos.y, dy), StageMap.height);
    }
    if ((bits & FACE_LEFT) != 0) {
        actor->pos.x = WrapCoord(FxSub(actor->pos.x, dx), StageMap.width);
    }
    if ((bits & FACE_RIGHT) != 0) {
        actor->pos.x = WrapCoord(FxAdd(actor->pos.x, dx), StageMap.width);
    }
    // Refreshed even when nothing moved.
    SetBoxFromPosition(actor);
    UpdateCamera(actor);
    UpdateScreenPoints(actor);
}

void SlideUp(Actor* actor) { Slide2(actor, actor->pos, actor->topRight, UpBits); }

void SlideDown(Actor* actor) { Slide2(actor, actor->bottomLeft, actor->bottomRight, DownBits); }

void SlideLeft(Actor* actor) { Slide2(actor, actor->pos, actor->bottomLeft, LeftBits); }

void SlideRight(Actor* actor) { Slide2(actor, actor->topRight, actor->bottomRight, RightBits); }

void SlideUpLeft(Actor* actor) { Slide3(actor, actor->pos, actor->topRight, actor->bottomLeft, UpLeftBits); }

void SlideUpRight(Actor* actor) { Slide3(actor, actor->pos, actor->topRight, actor->bottomRight, UpRightBits); }

void SlideDownLeft(Actor* actor) { Slide3(actor, actor->bottomLeft, actor->bottomRight, actor->pos, DownLeftBits); }

void SlideDownRight(Actor* actor) {
    Slide3(actor, actor->bottomLeft, actor->bottomRight, actor->topRight, DownRightBits);
}
