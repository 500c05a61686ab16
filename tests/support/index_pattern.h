// A picture of palette indices where neighbouring pixels differ, for the tests that follow a picture on
// its way to the screen: each row's padding (from `width` to `pitch`) holds 0xEE, which is never shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora_test {

inline std::vector<uint8_t> IndexPattern(int width, int height, int pitch) {
    std::vector<uint8_t> pixels(static_cast<size_t>(pitch) * static_cast<size_t>(height), 0xEE);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels[static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x)] =
                static_cast<uint8_t>(x * 3 + y * 5);
        }
    }
    return pixels;
}

}  // namespace velmora_test
