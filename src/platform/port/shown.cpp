// The last shown frame, kept once for every device, as the game drew it.
#include <cstring>

#include "platform/port/port_internal.h"

namespace {

// One copy of the latest frame serves every reader: ShownKeep overwrites it and ShownScreen
// reduces it to the game's screen size. OnDisplay is separate because closing the display clears
// only that flag, so PortShownFrame still returns the last picture and its count.
PortFrame Frame = {};
bool OnDisplay = false;

bool IsDisplayMode(int width, int height) { return (width == 320 && height == 240) || (width == 640 && height == 480); }

}  // namespace

void ShownKeep(const uint8_t* pixels, int width, int height, int pitch, const PalEntry palette[256], bool newFrame) {
    Frame.width = width;
    Frame.height = height;
    Frame.pixels.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        // Row by row, since pitch may exceed width: with width 640 and pitch 704, row 2 is read at
        // 1408 and stored at 1280.
        std::memcpy(Frame.pixels.data() + size_t(y) * size_t(width), pixels + size_t(y) * size_t(pitch), size_t(width));
    }
    std::memcpy(Frame.palette, palette, sizeof Frame.palette);
    if (newFrame) ++Frame.presented;
    OnDisplay = true;
}

const PortFrame& PortShownFrame() { return Frame; }

bool ShownOnDisplay() { return OnDisplay; }

void ShownDisplayClosed() { OnDisplay = false; }

bool ShownScreen(uint8_t screen[SCREEN_WIDTH * SCREEN_HEIGHT], PalEntry palette[256]) {
    // On false, neither output has been written.
    if (!OnDisplay || !IsDisplayMode(Frame.width, Frame.height)) return false;
    ExtractScreen(Frame.pixels.data(), Frame.width, Frame.height, screen);
    std::memcpy(palette, Frame.palette, sizeof Frame.palette);
    return true;
}

void ShownReset() {
    Frame = PortFrame{};
    OnDisplay = false;
}
