// The X11 window behind an SDL window, for tests that ask the X server about it. Kept apart: X11's
// headers define names (KeyCode, None) that clash with the game's and the test framework's.
#include "x11_window.h"
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

unsigned long X11WindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return 0;
    }
    return static_cast<unsigned long>(info.info.x11.window);
}

bool X11WindowViewable(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    XWindowAttributes attributes;
    return XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

bool X11ProvokeError(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    Display* display = info.info.x11.display;
    // A window id of the game's own client that names no window.
    XMapWindow(display, info.info.x11.window + 0x7fff);
    XSync(display, False);
    return true;
}
