// Putting the logical screen on the display at the end of a frame: doubled on the 640-wide display,
// otherwise flipped, or copied when the monitor refreshes too slowly for the flip to keep the pace.
#include "graphics/graphics.h"

namespace {

// Below this refresh rate a flip, which waits for the vertical blank, cannot keep up with 85 frames a
// second.
constexpr uint32_t MIN_FLIP_HZ = 82;

}  // namespace

void DDChoosePresentation() {
    if (PrimarySurface.width != LOGICAL_WIDTH) {
        NoFlip = 1;
        return;
    }
    uint32_t hz = 0;
    if (DDObject == nullptr || !DispGetRefreshRate(DDObject, &hz)) {
        hz = 0;
    }
    NoFlip = hz < MIN_FLIP_HZ ? 1 : 0;
}

void DDPresent() {
    if (PrimarySurface.surface == nullptr) {
        return;
    }
    if (PrimarySurface.width != LOGICAL_WIDTH) {
        DDStretchBlt(&PrimarySurface, 0, 0, PrimarySurface.width, PrimarySurface.height, &BackBuffer, 0, 0,
                     LOGICAL_WIDTH, LOGICAL_HEIGHT, 0);
    } else if (NoFlip == 0) {
        DispFlip(PrimarySurface.surface);
    } else {
        DDBltClip(&PrimarySurface, 0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT, &BackBuffer, 0, 0, 0);
    }
}
