// Checking what the memory device last showed against the logical 320x240 picture the game drew.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/headless/headless.h"

namespace velmora_test {

// How many pixels of the shown frame differ from logical(x, y), the frame taken as the logical screen
// at its own scale (1 for 320 wide, 2 for the doubled 640).
template <typename Logical>
int PixelsUnlike(const HeadlessFrame& shown, Logical logical) {
    const int scale = shown.width >= 320 ? shown.width / 320 : 1;
    int wrong = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            wrong += shown.pixels[size_t(y) * size_t(shown.width) + size_t(x)] != logical(x / scale, y / scale) ? 1 : 0;
        }
    }
    return wrong;
}

}  // namespace velmora_test
