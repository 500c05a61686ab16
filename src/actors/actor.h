// The actor record shared by the player, its probe and the enemies: wrapping 16.16 world coordinates, the
// five points of a 16x16 box, the camera, the mapping onto the play view, the overlap test and the
// frame-script animations.
#pragma once
#include <cstdint>

// One pixel in 16.16 fixed point.
constexpr int32_t FX_ONE = 65536;

struct Point {
    int32_t x;
    int32_t y;
};

struct AnimFrame {
    int32_t cell;           // sheet column, or a code below
    int32_t duration;       // steps before the next entry
    uint8_t interruptible;  // 1: another animation may be requested
};

constexpr int32_t ANIM_HOLD = -1;
constexpr int32_t ANIM_LOOP = -2;
constexpr int32_t ANIM_JUMP = -3;
constexpr int32_t ANIM_END = -4;

constexpr int ANIM_COUNT = 4;
constexpr int32_t ANIM_WALK = 0;
constexpr int32_t ANIM_ACTION = 1;
constexpr int32_t ANIM_HOLD_STILL = 2;
constexpr int32_t ANIM_DEATH = 3;

// The four scripts; each ends with a code entry.
extern const AnimFrame* const AnimTable[ANIM_COUNT];

struct AnimState {
    int32_t frame;
    int32_t tick;
    const AnimFrame* const* table;
    int32_t number;
};

// Facing bits.
constexpr int32_t FACE_LEFT = 1;
constexpr int32_t FACE_RIGHT = 2;
constexpr int32_t FACE_UP = 4;
constexpr int32_t FACE_DOWN = 8;

struct Actor {
    int32_t vx;
    int32_t vy;
    Point pos;
    Point topRight;
    Point bottomLeft;
    Point bottomRight;
    Point centre;
    Point screenPos;
    Point screenTopRight;
    Point screenBottomLeft;
    Point screenBottomRight;
    Point screenCentre;
    int32_t facing;
    AnimState anim;
};

int32_t WrapCoord(int32_t value, int32_t sizeInTiles);
void SetBoxFromPosition(Actor* actor);
void SetBoxFromCentre(Actor* actor);
void UpdateCamera(const Actor* actor);
void UpdateScreenPoints(Actor* actor);
bool BoxesOverlap(const Actor* a, const Actor* b);
void SetAnim(AnimState* anim, int32_t number);
void RequestAnim(AnimState* anim, int32_t number);
int32_t StepAnim(AnimState* anim);
int32_t AnimCell(const AnimState* anim);
// The sprite sheet row for a facing: 0 down, 3 up, 1 left, 2 right, else 1.
int32_t FacingRow(int32_t facing);

// Puts every global of this folder back to its start value, as at program start. It releases nothing:
// whatever a global held must have been released before. Called by tests, benchmarks and tools that
// run the game more than once in one process.
// The player and the enemy list (actor_globals.cpp).
void ResetActorsGlobals();
