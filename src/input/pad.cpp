// Reading the pad: the first joystick and the keyboard merged into one direction and two buttons.
// A joystick direction replaces the arrow keys, a joystick button replaces Z and X; the two are decided
// apart, so a joystick at rest leaves the keyboard in charge.
#include "input/pad.h"

#include "platform/input.h"

PadRecord PadState = {};

void ResetInputGlobals() { PadState = {}; }

namespace {

constexpr uint32_t AXIS_LOW = 10000;   // at or below: left / up
constexpr uint32_t AXIS_HIGH = 55535;  // at or above: right / down
constexpr int32_t KEY_CENTRE = 5;

}  // namespace

void GetPadState(PadRecord* pad, int joystick, int sources) {
    // The joystick is asked every frame, so one plugged in during play is picked up at once.
    JoyReading reading = {};
    const bool joystickRead = JoyRead(joystick, &reading);

    bool joystickDirection = false;
    bool joystickButton = false;
    if (joystickRead && (sources & PAD_SOURCE_JOYSTICK) != 0) {
        pad->Key = KEY_CENTRE;
        if (reading.x <= AXIS_LOW) {
            pad->Key = 4;
        } else if (reading.x >= AXIS_HIGH) {
            pad->Key = 6;
        }
        if (reading.y <= AXIS_LOW) {
            pad->Key -= 3;
        } else if (reading.y >= AXIS_HIGH) {
            pad->Key += 3;
        }
        joystickDirection = pad->Key != KEY_CENTRE;

        pad->Button = 0;
        if ((reading.buttons & pad->JoyMaskA) != 0) {
            pad->Button |= 1;
        }
        if ((reading.buttons & pad->JoyMaskB) != 0) {
            pad->Button |= 2;
        }
        joystickButton = pad->Button != 0;
    }

    if ((sources & PAD_SOURCE_KEYBOARD) == 0) {
        return;
    }
    if (!joystickDirection) {
        // Opposite arrows cancel each other out.
        pad->Key = KEY_CENTRE;
        if (KeyIsDown(KEY_LEFT)) {
            pad->Key -= 1;
        }
        if (KeyIsDown(KEY_RIGHT)) {
            pad->Key += 1;
        }
        if (KeyIsDown(KEY_UP)) {
            pad->Key -= 3;
        }
        if (KeyIsDown(KEY_DOWN)) {
            pad->Key += 3;
        }
    }
    if (!joystickButton) {
        pad->Button = 0;
        if (KeyIsDown(KEY_Z)) {
            pad->Button |= 1;
        }
        if (KeyIsDown(KEY_X)) {
            pad->Button |= 2;
        }
    }
}

// Joystick button 1 is A, button 2 is B.
void SetPadButtons(PadRecord* pad) {
    pad->JoyMaskA = 1;
    pad->JoyMaskB = 2;
}

// The title's one-press filter: a press shows on the first frame any button is down after a frame with
// none, and then reads 0 until every button has been let go.
void PadTrigger(PadRecord* pad) {
    const uint16_t raw = pad->Button;
    if (pad->ButtonHeld == 1 && raw != 0) {
        pad->Button = 0;
    }
    if ((pad->Button & 1) != 0 && pad->ButtonHeld == 0) {
        pad->ButtonHeld = 1;
    } else if ((pad->Button & 2) != 0 && pad->ButtonHeld == 0) {
        pad->ButtonHeld = 1;
    } else if (raw == 0) {
        pad->ButtonHeld = 0;
    } else {
        pad->Button = 0;
    }
}
