// The desktop program's entry (Linux and Windows): the program piece of the port layer around the game,
// given what the desktop has: where the program lives, the SDL version, and a failure's message box in
// a desktop session.
#include <cstdlib>
#include <cstring>
#include <string>
#include "platform/entry.h"
#include "platform/host/host.h"
#include "platform/port/program.h"
#include "platform/sdl/sdl_device.h"

namespace {

bool EnvironmentSays(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != 0 && std::strcmp(value, "0") != 0;
}

// The folder that holds the program; empty when the system does not say.
std::string ProgramFolder() {
    char* base = SDL_GetBasePath();
    std::string folder = base != nullptr ? base : "";
    SDL_free(base);
    // The separator at its end goes, except the one of a root ("/", "C:\\").
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\') && folder[folder.size() - 2] != ':') {
        folder.pop_back();
    }
    return folder;
}

std::string SdlVersion() {
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    return "SDL " + std::to_string(sdl.major) + "." + std::to_string(sdl.minor) + "." + std::to_string(sdl.patch);
}

// The variables the desktop program and its SDL device read.
const char* const HELP_ENVIRONMENT =
    "  VELMORA_DEBUG=1             print the game's own debug texts as they come\n"
    "  VELMORA_NO_MESSAGE_BOX=1    tell a failure on standard error only, never in a message box\n"
    "  VELMORA_PRESENT=texture|surface\n"
    "                              how the picture reaches the window: scaled by the graphics card\n"
    "                              from a texture, or by the game into the window (the choice where\n"
    "                              OpenGL runs on the processor)\n"
    "  DISPLAY, WAYLAND_DISPLAY    the desktop session; with one, a failure is also shown in a box\n"
    "  SDL_AUDIODRIVER, SDL_VIDEODRIVER\n"
    "                              SDL's sound and video drivers; with no sound output the\n"
    "                              game plays silently\n";

// In a desktop session, a message box that waits for the player.
void TellPlayer(const std::string&, const std::string& boxText) {
    if (HostDesktopSession() && !EnvironmentSays("VELMORA_NO_MESSAGE_BOX")) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Velmora error", boxText.c_str(), nullptr);
    }
}

}  // namespace

int PlatformMain(int argc, char** argv, int (*game)()) {
    // Before SDL starts, which then leaves the signals to us: all three close the game as its window's
    // close would, so that what it made is put away (velmora --replay's copy of the data).
    HostCatchStopSignals();
    const ProgramFrame frame{ProgramFolder(), true, SdlVersion(), HELP_ENVIRONMENT, SdlDebugEcho(), TellPlayer};
    int status = 0;
    if (!ProgramStart(argc, argv, frame, &status)) {
        return status;
    }
    return ProgramEnd(game(), frame);
}
