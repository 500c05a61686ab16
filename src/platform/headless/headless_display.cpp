// The memory device's display: the modes it offers, its refresh rate, the last frame shown, and
// surface loss on demand.
#include <cstring>

#include "platform/display_internal.h"
#include "platform/headless/headless_internal.h"

bool DevDisplayOpen() { return true; }

// Only 8-bit modes can succeed: 640x480 at 16 bits is refused even while that size is offered.
bool DevDisplayMode(int width, int height, int bitsPerPixel) {
    if (bitsPerPixel != 8) return false;
    if (width == 320 && height == 240) return Headless.offer320x240;
    if (width == 640 && height == 480) return Headless.offer640x480;
    return false;
}

// On false *hz is left untouched, so the caller must test the result before using it.
bool DevRefreshRate(uint32_t* hz) {
    if (!Headless.refreshReadable) return false;
    *hz = Headless.refreshHz;
    return true;
}

void DevPresent(const uint8_t* pixels, int width, int height, int pitch, const PalEntry palette[256],
                bool newFrame) {
    HeadlessFrame& frame = Headless.frame;
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(size_t(width) * size_t(height));
    // Rows are copied singly because pitch may exceed width, while the record is packed: with
    // width 320 and pitch 384, row 2 is read at byte 768 and stored at 640.
    for (int y = 0; y < height; ++y) {
        std::memcpy(frame.pixels.data() + size_t(y) * size_t(width), pixels + size_t(y) * size_t(pitch),
                    size_t(width));
    }
    // The size comes from the member array; the palette parameter is really a pointer, whose
    // sizeof would be too small.
    std::memcpy(frame.palette, palette, sizeof(frame.palette));
    // Without newFrame the picture is refreshed but not counted. The hook runs last, so it already
    // sees the new pixels, palette and count.
    if (newFrame) {
        ++frame.presented;
        if (Headless.frameHook != nullptr) Headless.frameHook(Headless.frameContext);
    }
}

void DevDisplayClose() {}

void HeadlessOfferModes(bool mode320x240, bool mode640x480) {
    Headless.offer320x240 = mode320x240;
    Headless.offer640x480 = mode640x480;
}

void HeadlessSetRefreshRate(uint32_t hz, bool readable) {
    Headless.refreshHz = hz;
    Headless.refreshReadable = readable;
}

const HeadlessFrame& HeadlessLastFrame() { return Headless.frame; }

void HeadlessSetFrameHook(void (*hook)(void* context), void* context) {
    Headless.frameHook = hook;
    Headless.frameContext = context;
}

void HeadlessLoseSurface(DispSurface* surface) {
    if (surface == nullptr) return;
    // The loss flag of a back surface is kept on its owner.
    DispSurface* target = surface->kind == DISP_BACK ? surface->owner : surface;
    target->lost = true;
}
