// Steering toward a point across the wrapping world: the shorter way round on each axis, a step of
// `speed` along the unit direction, and a facing for the sprite.
#include <cmath>
#include <cstdlib>

#include "actors/enemy.h"
#include "actors/fixed.h"
#include "stage/stage.h"

namespace {

// The difference to use on one axis: the direct one, or the way across the edge when that is shorter.
// A tie keeps the direct way.
int64_t ShortWay(int32_t from, int32_t to, int32_t worldPixels) {
    const int64_t direct = int64_t(to) - int64_t(from);
    const int64_t world = int64_t(worldPixels) * 65536;
    const int64_t across = direct >= 0 ? direct - world : direct + world;
    return std::llabs(direct) <= std::llabs(across) ? direct : across;
}

}  // namespace

void MoveToward(int32_t* px, int32_t* py, int32_t tx, int32_t ty, int32_t speed, int32_t* facing) {
    // Both ways lie within one world (at most 2^30 in 16.16), so the chosen one fits 32 bits.
    const int32_t dx = int32_t(ShortWay(*px, tx, StageMap.pixelWidth));
    const int32_t dy = int32_t(ShortWay(*py, ty, StageMap.pixelHeight));

    // The distance in whole pixels.
    const double ax = std::abs(double(dx >> 16));
    const double ay = std::abs(double(dy >> 16));
    const int32_t d = int32_t(std::sqrt(ax * ax + ay * ay));
    if (d == 0) {
        return;
    }
    // About 65536 times the cosine and sine.
    const int32_t ux = dx / d;
    const int32_t uy = dy / d;
    const int64_t stepY = (int64_t(uy) * speed) >> 16;
    const int64_t stepX = (int64_t(ux) * speed) >> 16;
    *py = WrapCoord(FxAdd(*py, int32_t(stepY)), StageMap.height);
    *px = WrapCoord(FxAdd(*px, int32_t(stepX)), StageMap.width);

    if (std::abs(uy) >= std::abs(ux)) {
        *facing = uy < 0 ? FACE_UP : FACE_DOWN;
    } else {
        *facing = ux >= 0 ? FACE_RIGHT : FACE_LEFT;
    }
}
