// The display: the port layer's picture (red, green, blue and alpha bytes) goes into the page's canvas at
// the mode's size (320x240 or 640x480), and the page lays the canvas over the place the layer gives in
// its window (the largest 4:3 area, or a whole multiple of 320x240) with crisp pixels, black around it.
// The browser shows the newest picture at its next screen refresh, whatever the game's frame rate.
#include <emscripten/emscripten.h>

#include "platform/device.h"
#include "platform/port/port.h"
#include "platform/web/web_device.h"

// clang-format off
// rgba null: the picture is unchanged. newFrame: a frame of the game ends with this picture. The place
// is in the window's device pixels.
EM_JS(void, PagePresent, (const uint32_t* rgba, int width, int height, int newFrame, int x, int y, int w, int h), {
    VelmoraPage.present(rgba, width, height, newFrame !== 0, [x, y, w, h]);
});
// The page's window in device pixels, into size[0..1].
EM_JS(void, PageOutputSize, (int* size), {
    const [width, height] = VelmoraPage.outputSize();
    HEAP32[size >> 2] = width;
    HEAP32[(size >> 2) + 1] = height;
});
// clang-format on

bool DevDisplayOpen() { return true; }

bool DevDisplayMode(int width, int height, int bitsPerPixel) {
    // The page scales either mode to the window, so both are always offered.
    return bitsPerPixel == 8 && ((width == 320 && height == 240) || (width == 640 && height == 480));
}

bool DevRefreshRate(uint32_t*) {
    // Browsers do not say how often the screen refreshes.
    return false;
}

bool DevPictureFormat(PortPixelFormat* out) {
    *out = PortPixelFormat{0, 8, 16, 0xFF000000u};  // the canvas's byte order on a little-endian machine
    return true;
}

bool DevOutputSize(int* width, int* height) {
    int size[2] = {0, 0};
    PageOutputSize(size);
    *width = size[0];
    *height = size[1];
    return size[0] > 0 && size[1] > 0;
}

void DevShowPicture(const PortPicture& picture, const PortRect& place, const PortRect* changed, bool newFrame) {
    // The canvas shows the picture already when nothing in it changed.
    const uint32_t* pixels = changed != nullptr && changed->w == 0 ? nullptr : picture.pixels;
    PagePresent(pixels, picture.width, picture.height, newFrame ? 1 : 0, place.x, place.y, place.w, place.h);
}

void DevDisplayClose() {
    // The last picture stays on the page under its closing message.
}

extern "C" EMSCRIPTEN_KEEPALIVE void WebWindowResized() { PortRedraw(); }
