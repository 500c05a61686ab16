// SDL's events: the window's (focus, close requests, exposure, moves, resizes) become the game window's
// messages, and each key-down goes to the port layer as the raw key it is (letters by their label in the
// player's layout, the rest by position), which decides what it means. An X error and a stop signal
// end the game from here too.
#include <string>
#include "platform/device.h"
#include "platform/host/host.h"
#include "platform/port/port.h"
#include "platform/report.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_wm.h"
#include "platform/window.h"

namespace {

void WindowEvent(const SDL_WindowEvent& event) {
    if (SdlMainWindow == nullptr || event.windowID != SDL_GetWindowID(SdlMainWindow)) {
        return;
    }
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED: PortFocus(true); break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED: PortFocus(false); break;
    case SDL_WINDOWEVENT_CLOSE: WinPostMessage(MSG_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT_EXPOSED: PortExposed(); break;
    case SDL_WINDOWEVENT_MOVED: WinPostMessage(MSG_MOVE, 0, 0); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // The bars change with the window's shape; the picture is fitted again at once.
        PortRedraw();
        break;
    default: break;
    }
}

void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: WinPostMessage(MSG_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT: WindowEvent(event.window); break;
    case SDL_KEYDOWN:
        PortKeyDown(SdlRawKey(event.key.keysym.scancode), event.key.repeat != 0,
                    (event.key.keysym.mod & KMOD_ALT) != 0 ? RAW_MOD_ALT : 0);
        break;
    default: SdlInputEvent(event); break;
    }
}

// What asks the game to stop besides its window: an error of the X server (the game stops, and the
// failure is told), and a hang-up, interrupt or termination signal (it closes as if its window were).
void TakeStops() {
    std::string what;
    if (SdlDisplayErrorTaken(&what)) {
        ReportNote(REPORT_DISPLAY_ERROR, nullptr, what.c_str());
        WinPostQuit(1);
    }
    static bool closeAsked = false;
    if (!closeAsked && HostStopSignalled()) {
        closeAsked = true;
        WinPostMessage(MSG_CLOSE, 0, 0);
    }
}

}  // namespace

void DevPumpEvents(bool wait) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        return;
    }
    // A wait ends now and then, so that a signal is seen while the game stands still.
    constexpr int STOP_CHECK_MS = 250;
    SDL_Event event;
    if (wait && SDL_WaitEventTimeout(&event, STOP_CHECK_MS) != 0) {
        HandleEvent(event);
    }
    while (SDL_PollEvent(&event) != 0) {
        HandleEvent(event);
    }
    TakeStops();
    // The pad's presses (a button, the stick past half way) wake a waiting loop as events do.
    RawPad pad{};
    PortPadSeen(DevPadRead(0, &pad) ? &pad : nullptr);
}
