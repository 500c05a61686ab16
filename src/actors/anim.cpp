// Frame-script animations: each entry shows a sheet column for a number of steps; code entries hold,
// loop, jump to another script or end it. Drawing an actor steps its animation.
#include "actors/actor.h"

namespace {

const AnimFrame WalkScript[] = {{1, 70, 1}, {2, 70, 1}, {ANIM_LOOP, 0, 1}};
const AnimFrame ActionScript[] = {{3, 30, 0}, {ANIM_END, 0, 1}};
const AnimFrame HoldScript[] = {{0, 2147483647, 0}, {ANIM_LOOP, 0, 0}};
const AnimFrame DeathScript[] = {{4, 60, 1}, {5, 60, 1}, {ANIM_END, 0, 1}};

// What an animation that names no script shows: the end, at once.
const AnimFrame NoScript = {ANIM_END, 0, 1};

const AnimFrame& CurrentEntry(const AnimState* anim) {
    const AnimFrame* const* table = anim->table != nullptr ? anim->table : AnimTable;
    if (anim->number < 0 || anim->number >= ANIM_COUNT || anim->frame < 0) {
        return NoScript;
    }
    return table[anim->number][anim->frame];
}

}  // namespace

const AnimFrame* const AnimTable[ANIM_COUNT] = {WalkScript, ActionScript, HoldScript, DeathScript};

void SetAnim(AnimState* anim, int32_t number) {
    anim->frame = 0;
    anim->tick = 0;
    anim->number = number;
}

void RequestAnim(AnimState* anim, int32_t number) {
    if (CurrentEntry(anim).interruptible == 1) {
        SetAnim(anim, number);
    }
}

int32_t StepAnim(AnimState* anim) {
    // A finished script stays on its end code until its owner starts another one.
    if (CurrentEntry(anim).cell == ANIM_END) {
        return ANIM_END;
    }
    anim->tick += 1;
    if (anim->tick >= CurrentEntry(anim).duration) {
        anim->frame += 1;
        anim->tick = 0;
        const AnimFrame& entry = CurrentEntry(anim);
        if (entry.cell == ANIM_JUMP) {
            SetAnim(anim, entry.duration);
        } else if (entry.cell == ANIM_LOOP) {
            anim->frame = 0;
        } else if (entry.cell == ANIM_HOLD) {
            anim->frame -= 1;
        }
    }
    return CurrentEntry(anim).cell;
}

int32_t AnimCell(const AnimState* anim) { return CurrentEntry(anim).cell; }

int32_t FacingRow(int32_t facing) {
    // Diagonals show the down or up row.
    if ((facing & FACE_DOWN) != 0) {
        return 0;
    }
    if ((facing & FACE_UP) != 0) {
        return 3;
    }
    if ((facing & FACE_LEFT) != 0) {
        return 1;
    }
    if ((facing & FACE_RIGHT) != 0) {
        return 2;
    }
    return 1;
}
