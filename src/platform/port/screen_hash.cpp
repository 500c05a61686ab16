/*
 * Cuts the logical screen out of a shown surface and turns that screen and the display palette
 * into 64-bit FNV-1a values, so two pictures can be compared by number.
 */
#include "platform/port/screen_hash.h"

#include <cstring>

#include "platform/port/fnv.h"

void ExtractScreen(const uint8_t* pixels, int width, int height, uint8_t out[SCREEN_WIDTH * SCREEN_HEIGHT]) {
    std::memset(out, 0, SCREEN_WIDTH * SCREEN_HEIGHT);
    if (!pixels || width <= 0 || height <= 0) {
        return;
    }
    // The doubled display shows each logical pixel as a 2x2 block.
    int step = (width >= 2 * SCREEN_WIDTH && height >= 2 * SCREEN_HEIGHT) ? 2 : 1;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        int sy = y * step;
        // A surface with too few rows ends the copy here; the rows below keep the zeros written at
        // the start.
        if (sy >= height) {
            break;
        }
        const uint8_t* row = pixels + static_cast<size_t>(sy) * static_cast<size_t>(width);
        uint8_t* dst = out + static_cast<size_t>(y) * SCREEN_WIDTH;
        if (step == 1) {
            std::memcpy(dst, row, static_cast<size_t>(width < SCREEN_WIDTH ? width : SCREEN_WIDTH));
        } else {
            // Step 2 means a width of at least 640, so the last index read, 638, lies inside the
            // row.
            for (int x = 0; x < SCREEN_WIDTH; ++x) {
                dst[x] = row[x * 2];
            }
        }
    }
}

uint64_t ScreenHash(const uint8_t screen[SCREEN_WIDTH * SCREEN_HEIGHT]) {
    return Fnv1a64(screen, SCREEN_WIDTH * SCREEN_HEIGHT);
}

uint64_t PaletteHash(const PalEntry palette[256]) {
    // Copying the fields out fixes their order whatever the layout of PalEntry.
    uint8_t bytes[256 * 4];
    for (int i = 0; i < 256; ++i) {
        bytes[i * 4 + 0] = palette[i].red;
        bytes[i * 4 + 1] = palette[i].green;
        bytes[i * 4 + 2] = palette[i].blue;
        bytes[i * 4 + 3] = palette[i].flags;
    }
    return Fnv1a64(bytes, sizeof bytes);
}
