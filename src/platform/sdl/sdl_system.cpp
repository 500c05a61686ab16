// SDL's lifetime, shared by the window, the game controllers and the sound device, and the device's
// answer to the fault points (the real device never fails on purpose).
#include <string>
#include "platform/debug.h"
#include "platform/device.h"
#include "platform/sdl/sdl_device.h"

namespace {

int Users;  // holders of at least one subsystem

// Set while SDL is down, before it starts: the game closes itself through its own messages, keeps
// reading the joystick while the window has no focus (under a bare X server it may never get it), and
// paces itself without waiting for the monitor.
void SetHints() {
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
}

}  // namespace

bool SdlAcquire(uint32_t subsystems) {
    if (Users == 0) {
        SetHints();
    }
    if (SDL_InitSubSystem(subsystems) != 0) {
        std::string text = "SDL_InitSubSystem: ";
        text += SDL_GetError();
        DebugOut(text.c_str());
        if (Users == 0) {
            SDL_Quit();
        }
        return false;
    }
    ++Users;
    return true;
}

void SdlRelease(uint32_t subsystems) {
    if (Users == 0) {
        return;
    }
    SDL_QuitSubSystem(subsystems);
    if (--Users == 0) {
        SDL_Quit();
    }
}

bool DevFault(FaultPoint) {
    return false;
}

void DevFileReplaced(const char*) {}
