// Kept apart from the tests: X11's headers define names (KeyCode, None) that clash with the game's and
// the test framework's.
#include "x11_readback.h"
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The value of a masked channel, as 8 bits.
uint32_t Channel(unsigned long pixel, unsigned long mask) {
    // A zero mask has no set bit for the loop below to stop at, and would leave max at 0 as the
    // divisor.
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    // max is the channel's largest value, so a full channel gives exactly 255. With mask 0xF800
    // the shift is 11 and max is 31: a field of 16 becomes 16 * 255 / 31 = 131.
    const unsigned long max = mask >> shift;
    return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

// The outputs are written only once the image is in hand; on false they keep what the caller had
// in them.
bool X11ReadWindow(SDL_Window* window, std::vector<uint32_t>* pixels, int* width, int* height) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the version filled in beforehand.
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    Display* display = info.info.x11.display;
    const Window id = info.info.x11.window;
    // Waits until the server has handled every request already sent on this connection, so the
    // image includes them.
    XSync(display, False);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, id, &attributes) == 0) {
        return false;
    }
    XImage* image = XGetImage(display, id, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    *width = attributes.width;
    *height = attributes.height;
    pixels->resize(static_cast<size_t>(*width) * static_cast<size_t>(*height));
    for (int y = 0; y < *height; ++y) {
        for (int x = 0; x < *width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            (*pixels)[static_cast<size_t>(y) * *width + x] =
                Channel(p, image->red_mask) << 16 | Channel(p, image->green_mask) << 8 | Channel(p, image->blue_mask);
        }
    }
    XDestroyImage(image);
    return true;
}
