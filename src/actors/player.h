// The player: placement, movement from the pad, tile collision with corner slides, and the action that
// opens the closed object ahead.
#pragma once
#include <cstdint>
#include "actors/actor.h"
#include "input/pad.h"

struct PlayerRecord {
    Actor body;
    Actor probe;
};

extern PlayerRecord Player;

constexpr int32_t PLAYER_SPEED = 65536;
constexpr int32_t PLAYER_DIAGONAL_SPEED = 46340;

void InitPlayer(PlayerRecord* player);
void MovePlayer(PlayerRecord* player, const PadRecord* pad);
void CollidePlayer(PlayerRecord* player);
void PlayerAction(PlayerRecord* player);

bool TouchesClosedTile(const Actor* actor);
void PushBack(Actor* actor);
void ShiftPlayer(Actor* actor, int32_t bits, int32_t dx, int32_t dy);
void SlideUp(Actor* actor);
void SlideDown(Actor* actor);
void SlideLeft(Actor* actor);
void SlideRight(Actor* actor);
void SlideUpLeft(Actor* actor);
void SlideUpRight(Actor* actor);
void SlideDownLeft(Actor* actor);
void SlideDownRight(Actor* actor);
void PlaceProbe(PlayerRecord* player);
void ProbeTile(int32_t x, int32_t y);
