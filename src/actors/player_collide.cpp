// The player against the tiles: a closed object stops it dead (the move is undone), any other blocking
// tile is resolved by the slide of its facing.
#include "actors/player.h"
#include "actors/tile_under.h"
#include "stage/stage.h"

namespace {

int32_t StepFor(int32_t facing) {
    switch (facing) {
    case FACE_LEFT:
    case FACE_RIGHT:
    case FACE_UP:
    case FACE_DOWN: return PLAYER_SPEED;
    case FACE_UP | FACE_LEFT:
    case FACE_UP | FACE_RIGHT:
    case FACE_DOWN | FACE_LEFT:
    case FACE_DOWN | FACE_RIGHT: return PLAYER_DIAGONAL_SPEED;
    default: return 0;
    }
}

}  // namespace

// Testing the corners is enough: the 16x16 box is smaller than a 32x32 tile, so no tile can touch
// it between them.
bool TouchesClosedTile(const Actor* actor) {
    return TileUnder(actor->pos) == TILE_CLOSED || TileUnder(actor->topRight) == TILE_CLOSED ||
           TileUnder(actor->bottomLeft) == TILE_CLOSED || TileUnder(actor->bottomRight) == TILE_CLOSED;
}

void PushBack(Actor* actor) {
    // One step against the facing undoes this frame's move.
    const int32_t step = StepFor(actor->facing);
    // Each call names one direction, so only that axis moves: an up-left facing goes back 46340
    // down, then 46340 right. ShiftPlayer leaves the facing alone, so the later tests still see
    // it.
    if ((actor->facing & FACE_UP) != 0) {
        ShiftPlayer(actor, FACE_DOWN, step, step);
    }
    if ((actor->facing & FACE_DOWN) != 0) {
        ShiftPlayer(actor, FACE_UP, step, step);
    }
    if ((actor->facing & FACE_LEFT) != 0) {
        ShiftPlayer(actor, FACE_RIGHT, step, step);
    }
    if ((actor->facing & FACE_RIGHT) != 0) {
        ShiftPlayer(actor, FACE_LEFT, step, step);
    }
}

void CollidePlayer(PlayerRecord* player) {
    Actor* body = &player->body;
    // Closed objects are tested before the slides and end the call: the push-back has already
    // undone the move, and a slide on top could shift the body again.
    if (TouchesClosedTile(body)) {
        PushBack(body);
        return;
    }
    switch (body->facing) {
    case FACE_UP: SlideUp(body); break;
    case FACE_DOWN: SlideDown(body); break;
    case FACE_LEFT: SlideLeft(body); break;
    case FACE_RIGHT: SlideRight(body); break;
    case FACE_UP | FACE_LEFT: SlideUpLeft(body); break;
    case FACE_UP | FACE_RIGHT: SlideUpRight(body); break;
    case FACE_DOWN | FACE_LEFT: SlideDownLeft(body); break;
    case FACE_DOWN | FACE_RIGHT: SlideDownRight(body); break;
    default: break;
    }
}
