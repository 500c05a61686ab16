// The keyboard's held keys and the pads, raw: game controllers first (SDL knows their layouts), then
// plain joysticks. Devices are opened and closed as they are plugged in and out. What the game reads of
// them is the port layer's to say (its bindings).
#include <vector>
#include "platform/port/port.h"
#include "platform/sdl/sdl_device.h"

namespace {

std::vector<SDL_GameController*> Controllers;  // in the order they arrived
std::vector<SDL_Joystick*> Joysticks;          // plain joysticks, not game controllers

// A plain joystick the game can be played with: two axes and a button at least. Sensors and other
// devices that show up as joysticks are left alone.
bool Playable(SDL_Joystick* joystick) {
    return SDL_JoystickNumAxes(joystick) >= 2 && SDL_JoystickNumButtons(joystick) >= 1;
}

// A controller's buttons as the standard layout's bits; its triggers, which SDL gives as axes, count as
// held past half way.
struct ButtonBit {
    SDL_GameControllerButton button;
    uint32_t bit;
};
constexpr ButtonBit CONTROLLER_BUTTONS[] = {
    {SDL_CONTROLLER_BUTTON_A, PAD_SOUTH},
    {SDL_CONTROLLER_BUTTON_B, PAD_EAST},
    {SDL_CONTROLLER_BUTTON_X, PAD_WEST},
    {SDL_CONTROLLER_BUTTON_Y, PAD_NORTH},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PAD_LEFT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PAD_RIGHT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_BACK, PAD_BACK},
    {SDL_CONTROLLER_BUTTON_START, PAD_START},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, PAD_LEFT_STICK},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PAD_RIGHT_STICK},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_DPAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_DPAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_DPAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_DPAD_RIGHT},
    {SDL_CONTROLLER_BUTTON_GUIDE, PAD_GUIDE},
};
constexpr int16_t TRIGGER_HELD = 16384;

void ReadController(SDL_GameController* pad, RawPad* out) {
    out->layout = PAD_STANDARD;
    out->axisX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    out->axisY = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    out->buttons = 0;
    for (const ButtonBit& known : CONTROLLER_BUTTONS) {
        if (SDL_GameControllerGetButton(pad, known.button)) {
            out->buttons |= known.bit;
        }
    }
    if (SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > TRIGGER_HELD) {
        out->buttons |= PAD_LEFT_TRIGGER;
    }
    if (SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > TRIGGER_HELD) {
        out->buttons |= PAD_RIGHT_TRIGGER;
    }
}

void ReadJoystick(SDL_Joystick* joystick, RawPad* out) {
    out->layout = PAD_PLAIN;
    out->axisX = SDL_JoystickGetAxis(joystick, 0);
    out->axisY = SDL_JoystickGetAxis(joystick, 1);
    out->buttons = 0;
    const int count = SDL_JoystickNumButtons(joystick);
    for (int i = 0; i < count && i < 32; ++i) {
        if (SDL_JoystickGetButton(joystick, i)) {
            out->buttons |= 1u << i;
        }
    }
}

// The keys that go by their place on every layout, and where they are.
struct PlacedKey {
    RawKey key;
    SDL_Scancode scancode;
};
constexpr PlacedKey PLACED_KEYS[] = {
    {RAW_ESCAPE, SDL_SCANCODE_ESCAPE},   {RAW_SPACE, SDL_SCANCODE_SPACE},       {RAW_ENTER, SDL_SCANCODE_RETURN},
    {RAW_ENTER, SDL_SCANCODE_KP_ENTER},  {RAW_TAB, SDL_SCANCODE_TAB},           {RAW_BACKSPACE, SDL_SCANCODE_BACKSPACE},
    {RAW_LEFT, SDL_SCANCODE_LEFT},       {RAW_RIGHT, SDL_SCANCODE_RIGHT},       {RAW_UP, SDL_SCANCODE_UP},
    {RAW_DOWN, SDL_SCANCODE_DOWN},       {RAW_LEFT_SHIFT, SDL_SCANCODE_LSHIFT}, {RAW_RIGHT_SHIFT, SDL_SCANCODE_RSHIFT},
    {RAW_LEFT_CTRL, SDL_SCANCODE_LCTRL}, {RAW_RIGHT_CTRL, SDL_SCANCODE_RCTRL},  {RAW_LEFT_ALT, SDL_SCANCODE_LALT},
    {RAW_RIGHT_ALT, SDL_SCANCODE_RALT},
};

bool IsLetter(RawKey key) { return key >= RAW_A && key <= RAW_Z; }

// The digit row (SDL counts 1 to 9, then 0) and the function keys.
SDL_Scancode RowScancode(RawKey key) {
    if (key == RAW_0) return SDL_SCANCODE_0;
    if (key > RAW_0 && key <= RAW_9) return SDL_Scancode(SDL_SCANCODE_1 + (key - RAW_0 - 1));
    if (key >= RAW_F1 && key <= RAW_F12) return SDL_Scancode(SDL_SCANCODE_F1 + (key - RAW_F1));
    return SDL_SCANCODE_UNKNOWN;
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

SDL_Scancode SdlScancodeFor(RawKey key, SdlLayoutLookup lookup) {
    if (IsLetter(key)) {
        // The key labelled so in the player's layout; a layout without that letter keeps its usual place.
        const int letter = key - RAW_A;
        const SDL_Scancode labelled = lookup != nullptr ? lookup(SDL_Keycode(SDLK_a + letter)) : SDL_SCANCODE_UNKNOWN;
        return labelled != SDL_SCANCODE_UNKNOWN ? labelled : SDL_Scancode(SDL_SCANCODE_A + letter);
    }
    for (const PlacedKey& placed : PLACED_KEYS) {
        if (placed.key == key) {
            return placed.scancode;
        }
    }
    return RowScancode(key);
}

RawKey SdlRawKey(SDL_Scancode scancode, SdlLayoutLookup lookup) {
    if (scancode == SDL_SCANCODE_UNKNOWN) {
        return RAW_NONE;
    }
    for (const PlacedKey& placed : PLACED_KEYS) {
        if (placed.scancode == scancode) {
            return placed.key;
        }
    }
    for (int key = RAW_A; key < RAW_KEY_COUNT; ++key) {
        if (SdlScancodeFor(RawKey(key), lookup) == scancode) {
            return RawKey(key);
        }
    }
    return RAW_NONE;
}

bool DevRawKeyDown(RawKey key) {
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    if (state == nullptr || key <= RAW_NONE || key >= RAW_KEY_COUNT) {
        return false;
    }
    for (const PlacedKey& placed : PLACED_KEYS) {
        if (placed.key == key && state[placed.scancode] != 0) {
            return true;  // either Enter key
        }
    }
    const SDL_Scancode scancode = SdlScancodeFor(key);
    return scancode != SDL_SCANCODE_UNKNOWN && state[scancode] != 0;
}

bool DevPadRead(int index, RawPad* out) {
    if (index < 0 || out == nullptr) {
        return false;
    }
    // Controllers come before plain joysticks, each in the order they were plugged in.
    const size_t slot = static_cast<size_t>(index);
    if (slot < Controllers.size()) {
        ReadController(Controllers[slot], out);
        return true;
    }
    if (slot - Controllers.size() < Joysticks.size()) {
        ReadJoystick(Joysticks[slot - Controllers.size()], out);
        return true;
    }
    return false;
}
