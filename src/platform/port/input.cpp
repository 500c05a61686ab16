// The game's questions about held keys and the joystick, and its key-downs, the same on every device:
// through the bindings, noted by the flight recorder, answered by the playback instead while it plays,
// and taken away from the game while a port screen is open.
#include "platform/input.h"

#include "platform/port/bindings.h"
#include "platform/port/playback.h"
#include "platform/port/port_internal.h"
#include "platform/port/recorder.h"
#include "platform/window.h"

namespace {

InputKeyTaker Taker = nullptr;
void* TakerContext = nullptr;

}  // namespace

bool KeyIsDown(KeyCode key) {
    FramesAsked();
    if (Playing()) return PlaybackKey(key);
    if (Taker != nullptr) return false;
    const bool down = BindingsKeyHeld(key);
    RecorderKey(key, down);
    return down;
}

bool JoyRead(int index, JoyReading* out) {
    if (index < 0 || out == nullptr) return false;
    FramesAsked();
    if (Playing()) return PlaybackJoystick(index, out);
    RawPad pad{};
    const bool present = DevPadRead(index, &pad);
    if (present) *out = BindingsPadReading(pad);
    if (index == 0) RecorderJoystick(present, present ? *out : JoyReading{});
    return present;
}

bool InputOffer(RawKey key, bool repeat) { return Taker != nullptr && Taker(key, repeat, TakerContext); }

bool InputTaking() { return Taker != nullptr; }

void InputGameKey(KeyCode key, bool repeat) {
    if (PlaybackTakesKey(key, repeat)) return;
    RecorderPress(key);
    WinPostMessage(MSG_KEYDOWN, key, 0);
}

void PortFocus(bool focused) { ActivityFocus(focused); }

void PortExposed() {
    PortRedraw();
    FramesPaintPosted();
    WinPostMessage(MSG_PAINT, 0, 0);
}

void InputSetKeyTaker(InputKeyTaker taker, void* context) {
    Taker = taker;
    TakerContext = context;
}

void InputReset() { InputSetKeyTaker(nullptr, nullptr); }
