// Walking from the pad: eight directions at one pixel per frame (46340 per axis on a diagonal); button B
// held turns the player without moving it.
#include "actors/fixed.h"
#include "actors/player.h"
#include "stage/stage.h"

namespace {

struct KeyMove {
    int32_t vx;
    int32_t vy;
    int32_t facing;  // 0: keep the facing
};

constexpr int32_t S = PLAYER_SPEED;
constexpr int32_t D = PLAYER_DIAGONAL_SPEED;

// Indexed by the pad's direction number 1..9, laid out like a telephone keypad.
constexpr KeyMove KeyMoves[10] = {
    {0, 0, 0},          {-D, -D, FACE_UP | FACE_LEFT},
    {0, -S, FACE_UP},   {D, -D, FACE_UP | FACE_RIGHT},
    {-S, 0, FACE_LEFT}, {0, 0, 0},
    {S, 0, FACE_RIGHT}, {-D, D, FACE_DOWN | FACE_LEFT},
    {0, S, FACE_DOWN},  {D, D, FACE_DOWN | FACE_RIGHT},
};

constexpr uint16_t BUTTON_B = 2;

}  // namespace

void MovePlayer(PlayerRecord* player, const PadRecord* pad) {
    Actor& body = player->body;
    KeyMove move = {0, 0, 0};
    if (pad->Key >= 1 && pad->Key <= 9) {
        move = KeyMoves[pad->Key];
    }
    body.vx = move.vx;
    body.vy = move.vy;
    if (move.facing != 0) {
        body.facing = move.facing;
    }
    if ((pad->Button & BUTTON_B) != 0) {
        return;
    }
    body.pos.x = WrapCoord(FxAdd(body.pos.x, body.vx), StageMap.width);
    body.pos.y = WrapCoord(FxAdd(body.pos.y, body.vy), StageMap.height);
    SetBoxFromPosition(&body);
    UpdateCamera(&body);
    UpdateScreenPoints(&body);
}
