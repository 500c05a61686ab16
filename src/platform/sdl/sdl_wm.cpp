// A full-screen request is a message to the window manager. On a bare X server nobody answers it, and
// SDL waits a tenth of a second for the answer every time the window goes in or out of full screen;
// the window asks here first whether anyone is there to answer. Without X (Windows), the desktop itself
// always manages the window.
#include "platform/sdl/sdl_wm.h"
#include <SDL.h>

#ifdef VELMORA_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstring>

bool SdlWindowManagerRuns(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info)) {
        SDL_ClearError();
        return true;
    }
    if (info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr) {
        return true;
    }
    // A window manager of today's desktops names its check window on the root window.
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data);
    bool named = false;
    if (status == Success && type == XA_WINDOW && format == 32 && count == 1 && data != nullptr) {
        // Format 32 properties come back as an array of longs.
        unsigned long id = 0;
        std::memcpy(&id, data, sizeof id);
        named = id != 0;
    }
    if (data != nullptr) {
        XFree(data);
    }
    return named;
}
#else
bool SdlWindowManagerRuns(SDL_Window*) { return true; }
#endif
