// The keyboard and the first joystick, read once a frame by GetPadState.
#pragma once
#include <cstdint>
#include "platform/window.h"

// True while the key is held at this moment (arrows by position, Z and X by their label in the player's
// keyboard layout).
bool KeyIsDown(KeyCode key);

struct JoyReading {
    uint32_t x;        // 0..65535, centre about 32768
    uint32_t y;        // 0..65535
    uint32_t buttons;  // bit 0 button 1, bit 1 button 2, ...
};

// True and the reading when joystick `index` (0 = the first) is present; false otherwise.
bool JoyRead(int index, JoyReading* out);
