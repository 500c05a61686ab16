// SDL's lifetime, shared by the window, the game controllers and the sound device, and the device's
// answer to the fault points (the real device never fails on purpose).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "platform/debug.h"
#include "platform/device.h"
#include "platform/host/host.h"
#include "platform/port/port.h"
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

// Where no desktop is there to show a window, SDL falls back to video drivers that show nothing, and
// the game would run unseen. Those are taken only when SDL_VIDEODRIVER asks for them by name.
bool InvisibleVideoUnasked() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) {
        return false;
    }
    const bool invisible =
        std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "evdev") == 0;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return invisible && (asked == nullptr || std::strstr(asked, driver) == nullptr);
}

}  // namespace

SdlQuietErrors::SdlQuietErrors() {
    if (!SdlDebugEcho()) {
        saved_ = HostSilenceStderr();
    }
}

SdlQuietErrors::~SdlQuietErrors() { HostRestoreStderr(saved_); }

bool SdlAcquire(uint32_t subsystems) {
    if (Users == 0) {
        SetHints();
    }
    int started = 0;
    // An X server under load now and then drops a connection as it is made (SDL opens, closes and
    // opens again at once); where a display is named, a failed start is tried twice more.
    const int attempts = (subsystems & SDL_INIT_VIDEO) != 0 && std::getenv("DISPLAY") != nullptr ? 3 : 1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0) {
            SDL_Delay(20);
        }
        {
            // Libraries that find no display or no sound card say so on standard error themselves
            // (Wayland without its runtime folder, ALSA without a card); the player gets our one line.
            SdlQuietErrors quiet;
            started = SDL_InitSubSystem(subsystems);
        }
        if (started == 0 && (subsystems & SDL_INIT_VIDEO) != 0 && InvisibleVideoUnasked()) {
            const std::string driver = SDL_GetCurrentVideoDriver();
            SDL_QuitSubSystem(subsystems);
            SDL_SetError("no display to show a window on (only SDL's %s video driver started)", driver.c_str());
            started = -1;
        }
        if (started == 0) {
            break;
        }
    }
    if (started != 0) {
        const std::string reason = SDL_GetError();
        DebugOut(("SDL_InitSubSystem: " + reason).c_str());
        if (Users == 0) {
            SDL_Quit();
        }
        // The caller may still ask SDL_GetError why.
        SDL_SetError("%s", reason.c_str());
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

bool DevFault(FaultPoint) { return false; }

void DevFileReplaced(const char*) {}

// The desktop keeps the port's files in the game's folder; the layer writes them there.
bool DevOfferFile(const char*, const uint8_t*, size_t) { return false; }
