// Held keys and the joystick, as the tests and the replay script set them.
#include "platform/headless/headless_internal.h"
#include "platform/input.h"

bool KeyIsDown(KeyCode key) {
    if (key < 0 || key > KEY_OTHER) return false;
    return Headless.keys[key];
}

bool JoyRead(int index, JoyReading* out) {
    if (index != 0 || !Headless.joystickPresent) return false;
    *out = Headless.joystick;
    return true;
}

void HeadlessSetKey(KeyCode key, bool down) {
    if (key < 0 || key > KEY_OTHER) return;
    Headless.keys[key] = down;
}

void HeadlessReleaseAllKeys() {
    for (bool& key : Headless.keys) key = false;
}

void HeadlessSetJoystick(bool present, const JoyReading& reading) {
    Headless.joystickPresent = present;
    Headless.joystick = reading;
}
