// The display: the 8-bit picture goes through the palette into RGBA, which the page puts into its
// canvas at the mode's size (320x240 or 640x480); the page scales the canvas to the largest 4:3 area
// of the window with crisp pixels, black around it. The browser shows the newest picture at its next
// screen refresh, whatever the game's frame rate.
#include <emscripten/emscripten.h>

#include <cstring>
#include <vector>

#include "platform/device.h"

// rgba null: the picture is unchanged. newFrame: a frame of the game ends with this picture.
// clang-format off
EM_JS(void, PagePresent, (const uint32_t* rgba, int width, int height, int newFrame), {
    VelmoraPage.present(rgba, width, height, newFrame !== 0);
});
// clang-format on

namespace {

// The picture in the canvas's byte order (red, green, blue, alpha), and what it was made of.
std::vector<uint32_t> Rgba;
std::vector<uint8_t> ShownPixels;
PalEntry ShownPalette[256];
int ShownWidth = 0;
int ShownHeight = 0;
uint32_t ColourTable[256];

bool SameColours(const PalEntry a[256], const PalEntry b[256]) {
    for (int i = 0; i < 256; ++i) {
        if (a[i].red != b[i].red || a[i].green != b[i].green || a[i].blue != b[i].blue) return false;
    }
    return true;
}

bool SameAsShown(const uint8_t* pixels, int width, int height, int pitch) {
    if (ShownWidth != width || ShownHeight != height) return false;
    for (int y = 0; y < height; ++y) {
        if (std::memcmp(ShownPixels.data() + size_t(y) * size_t(width), pixels + size_t(y) * size_t(pitch),
                        size_t(width)) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool DevDisplayOpen() { return true; }

bool DevDisplayMode(int width, int height, int bitsPerPixel) {
    // The page scales either mode to the window, so both are always offered.
    return bitsPerPixel == 8 && ((width == 320 && height == 240) || (width == 640 && height == 480));
}

bool DevRefreshRate(uint32_t*) {
    // Browsers do not say how often the screen refreshes.
    return false;
}

void DevPresent(const uint8_t* pixels, int width, int height, int pitch, const PalEntry palette[256], bool newFrame) {
    if (pixels == nullptr || palette == nullptr || width <= 0 || height <= 0 || pitch < width) return;
    const bool recoloured = !SameColours(palette, ShownPalette) || ShownPixels.empty();
    if (!recoloured && SameAsShown(pixels, width, height, pitch)) {
        PagePresent(nullptr, width, height, newFrame);  // the canvas shows it already
        return;
    }
    if (recoloured) {
        std::memcpy(ShownPalette, palette, sizeof ShownPalette);
        for (int i = 0; i < 256; ++i) {
            ColourTable[i] =
                0xFF000000u | uint32_t(palette[i].blue) << 16 | uint32_t(palette[i].green) << 8 | palette[i].red;
        }
    }
    const size_t count = size_t(width) * size_t(height);
    ShownPixels.resize(count);
    Rgba.resize(count);
    ShownWidth = width;
    ShownHeight = height;
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = pixels + size_t(y) * size_t(pitch);
        std::memcpy(ShownPixels.data() + size_t(y) * size_t(width), from, size_t(width));
        uint32_t* to = Rgba.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) to[x] = ColourTable[from[x]];
    }
    PagePresent(Rgba.data(), width, height, newFrame);
}

void DevDisplayClose() {
    // The last picture stays on the page under its closing message.
    ShownPixels.clear();
    ShownWidth = 0;
    ShownHeight = 0;
}
