// The keyboard's held keys and the joystick: game controllers first (SDL knows their layouts), then
// plain joysticks. Devices are opened and closed as they are plugged in and out.
#include <vector>
#include "platform/input.h"
#include "platform/sdl/sdl_device.h"

namespace {

std::vector<SDL_GameController*> Controllers;  // in the order they arrived
std::vector<SDL_Joystick*> Joysticks;          // plain joysticks, not game controllers

// A stick at rest never reads exactly the middle and wanders by a few hundred; so near the middle it
// reads the middle itself. The game takes a direction only far beyond this (a quarter of the way from
// either end), so play is unchanged, and a resting stick gives the same reading frame after frame.
constexpr int32_t kRestZone = 8000;

uint32_t AxisToJoy(int16_t value) {
    const int32_t v = value;
    return v > -kRestZone && v < kRestZone ? 32768u : static_cast<uint32_t>(v + 32768);
}

// A plain joystick the game can be played with: two axes and a button at least. Sensors and other
// devices that show up as joysticks are left alone.
bool Playable(SDL_Joystick* joystick) {
    return SDL_JoystickNumAxes(joystick) >= 2 && SDL_JoystickNumButtons(joystick) >= 1;
}

void ReadController(SDL_GameController* pad, JoyReading* out) {
    out->x = AxisToJoy(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX));
    out->y = AxisToJoy(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
    // The d-pad, when pressed, decides its axis over the stick.
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) {
        out->x = 0;
    } else if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) {
        out->x = 65535;
    }
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP)) {
        out->y = 0;
    } else if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) {
        out->y = 65535;
    }
    out->buttons = 0;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A)) {  // south: button 1
        out->buttons |= 1u;
    }
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_B)) {  // east: button 2
        out->buttons |= 2u;
    }
}

void ReadJoystick(SDL_Joystick* joystick, JoyReading* out) {
    out->x = AxisToJoy(SDL_JoystickGetAxis(joystick, 0));
    out->y = AxisToJoy(SDL_JoystickGetAxis(joystick, 1));
    out->buttons = 0;
    const int count = SDL_JoystickNumButtons(joystick);
    for (int i = 0; i < count && i < 32; ++i) {
        if (SDL_JoystickGetButton(joystick, i)) {
            out->buttons |= 1u << i;
        }
    }
}

void OpenController(int deviceIndex) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (pad == nullptr) {
        SDL_ClearError();
        return;
    }
    for (SDL_GameController* known : Controllers) {
        if (known == pad) {  // already open: SDL handed out the same one again
            SDL_GameControllerClose(pad);
            return;
        }
    }
    Controllers.push_back(pad);
}

void OpenJoystick(int deviceIndex) {
    if (SDL_IsGameController(deviceIndex)) {
        return;  // opened as a controller
    }
    SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
    if (joystick == nullptr) {
        SDL_ClearError();
        return;
    }
    for (SDL_Joystick* known : Joysticks) {
        if (known == joystick) {
            SDL_JoystickClose(joystick);
            return;
        }
    }
    if (!Playable(joystick)) {
        SDL_JoystickClose(joystick);
        return;
    }
    Joysticks.push_back(joystick);
}

void CloseController(SDL_JoystickID id) {
    for (auto it = Controllers.begin(); it != Controllers.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
            SDL_GameControllerClose(*it);
            Controllers.erase(it);
            return;
        }
    }
}

void CloseJoystick(SDL_JoystickID id) {
    for (auto it = Joysticks.begin(); it != Joysticks.end(); ++it) {
        if (SDL_JoystickInstanceID(*it) == id) {
            SDL_JoystickClose(*it);
            Joysticks.erase(it);
            return;
        }
    }
}

}  // namespace

void SdlInputEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: OpenController(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: CloseController(event.cdevice.which); break;
    case SDL_JOYDEVICEADDED: OpenJoystick(event.jdevice.which); break;
    case SDL_JOYDEVICEREMOVED: CloseJoystick(event.jdevice.which); break;
    default: break;
    }
}

void SdlInputCloseAll() {
    for (SDL_GameController* pad : Controllers) {
        SDL_GameControllerClose(pad);
    }
    Controllers.clear();
    for (SDL_Joystick* joystick : Joysticks) {
        SDL_JoystickClose(joystick);
    }
    Joysticks.clear();
}

SDL_Scancode SdlScancodeFor(KeyCode key, SdlLayoutLookup lookup) {
    // The key labelled so in the player's layout; a layout without that letter keeps its usual place.
    auto byLabel = [lookup](SDL_Keycode label, SDL_Scancode usual) {
        const SDL_Scancode labelled = lookup != nullptr ? lookup(label) : SDL_SCANCODE_UNKNOWN;
        return labelled != SDL_SCANCODE_UNKNOWN ? labelled : usual;
    };
    switch (key) {
    case KEY_ESCAPE: return SDL_SCANCODE_ESCAPE;
    case KEY_SPACE: return SDL_SCANCODE_SPACE;
    case KEY_LEFT: return SDL_SCANCODE_LEFT;
    case KEY_RIGHT: return SDL_SCANCODE_RIGHT;
    case KEY_UP: return SDL_SCANCODE_UP;
    case KEY_DOWN: return SDL_SCANCODE_DOWN;
    case KEY_Z: return byLabel(SDLK_z, SDL_SCANCODE_Z);
    case KEY_X: return byLabel(SDLK_x, SDL_SCANCODE_X);
    default: return SDL_SCANCODE_UNKNOWN;
    }
}

bool KeyIsDown(KeyCode key) {
    if (SdlPlaying()) {
        return SdlPlaybackKey(key);
    }
    const SDL_Scancode scancode = SdlScancodeFor(key);
    if (scancode == SDL_SCANCODE_UNKNOWN) {
        return false;
    }
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    const bool down = state != nullptr && state[scancode] != 0;
    SdlRecordKey(key, down);
    return down;
}

bool JoyRead(int index, JoyReading* out) {
    if (index < 0 || out == nullptr) {
        return false;
    }
    if (SdlPlaying()) {
        return SdlPlaybackJoystick(index, out);
    }
    // Controllers come before plain joysticks, each in the order they were plugged in.
    const size_t slot = static_cast<size_t>(index);
    bool present = false;
    if (slot < Controllers.size()) {
        ReadController(Controllers[slot], out);
        present = true;
    } else if (slot - Controllers.size() < Joysticks.size()) {
        ReadJoystick(Joysticks[slot - Controllers.size()], out);
        present = true;
    }
    if (index == 0) {
        SdlRecordJoystick(present, *out);
    }
    return present;
}
