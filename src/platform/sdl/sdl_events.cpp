// SDL's events become the game window's messages: focus, keys (Z and X by their label in the player's
// layout, the others by position), close requests, exposure and moves.
// Alt+Enter and F11 switch between full screen and a window, F12 saves a screenshot; neither reaches the
// game.
#include <string>
#include "platform/device.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_present.h"
#include "platform/window.h"

namespace {

bool IsFullscreenToggle(const SDL_Keysym& key) {
    return key.scancode == SDL_SCANCODE_F11 ||
           ((key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER) &&
            (key.mod & KMOD_ALT) != 0);
}

void WindowEvent(const SDL_WindowEvent& event) {
    if (SdlMainWindow == nullptr || event.windowID != SDL_GetWindowID(SdlMainWindow)) {
        return;
    }
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED: WinPostMessage(MSG_ACTIVATEAPP, 0, SdlPlaybackActive(true) ? 1 : 0); break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED: WinPostMessage(MSG_ACTIVATEAPP, 0, SdlPlaybackActive(false) ? 1 : 0); break;
    case SDL_WINDOWEVENT_CLOSE: WinPostMessage(MSG_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT_EXPOSED:
        SdlRedraw();
        SdlRecordPaint();
        WinPostMessage(MSG_PAINT, 0, 0);
        break;
    case SDL_WINDOWEVENT_MOVED: WinPostMessage(MSG_MOVE, 0, 0); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // The bars change with the window's shape; the picture is fitted again at once.
        SdlRedraw();
        break;
    default: break;
    }
}

// The flight recorder notes which frame the picture shows, so a replay can be compared with it.
void Screenshot() {
    std::string path;
    if (SdlSaveScreenshot(&path)) {
        SdlRecordNote("F12: " + path + " shows frame " + std::to_string(SdlRecordFrames()));
    }
}

void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: WinPostMessage(MSG_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT: WindowEvent(event.window); break;
    case SDL_KEYDOWN:
        if (IsFullscreenToggle(event.key.keysym)) {
            if (event.key.repeat == 0) {
                SdlToggleFullscreen();
            }
        } else if (event.key.keysym.scancode == SDL_SCANCODE_F12) {
            if (event.key.repeat == 0) {
                Screenshot();
            }
        } else if (event.key.keysym.scancode == SDL_SCANCODE_F10) {
            // The player's choice of scaling: whole-number or filling the screen at 4:3.
            if (event.key.repeat == 0) {
                SdlToggleWholeScale();
            }
        } else {
            const KeyCode key = SdlKeyCode(event.key.keysym.scancode);
            if (!SdlPlaybackTakesKey(key, event.key.repeat != 0)) {
                SdlRecordPress(key);
                WinPostMessage(MSG_KEYDOWN, key, 0);
            }
        }
        break;
    default: SdlInputEvent(event); break;
    }
}

}  // namespace

KeyCode SdlKeyCode(SDL_Scancode scancode, SdlLayoutLookup lookup) {
    for (KeyCode key : {KEY_ESCAPE, KEY_SPACE, KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_Z, KEY_X}) {
        if (scancode != SDL_SCANCODE_UNKNOWN && SdlScancodeFor(key, lookup) == scancode) {
            return key;
        }
    }
    return KEY_OTHER;
}

void DevPumpEvents(bool wait) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        return;
    }
    SDL_Event event;
    if (wait && SDL_WaitEvent(&event) != 0) {
        HandleEvent(event);
    }
    while (SDL_PollEvent(&event) != 0) {
        HandleEvent(event);
    }
}
