// Small value types shared by the game and the platform layer.
#pragma once
#include <cstdint>

// One palette entry, in the order the display takes it: red, green, blue, flags.
struct PalEntry {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t flags;
};

// A rectangle: left, top, right, bottom, with right and bottom exclusive.
struct Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
