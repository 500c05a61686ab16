// The key path and the game's questions about held keys and the joystick, the same on every device:
// through the bindings, noted by the flight recorder, answered by the playback instead while it plays,
// and taken away from the game while a port screen is open.
#include "platform/input.h"

#include <string>

#include "platform/port/bindings.h"
#include "platform/port/playback.h"
#include "platform/port/port_internal.h"
#include "platform/port/recorder.h"
#include "platform/port/scaling.h"
#include "platform/port/screenshot.h"
#include "platform/window.h"

namespace {

InputKeyTaker Taker = nullptr;
void* TakerContext = nullptr;

bool IsFullscreenToggle(RawKey key, uint32_t modifiers) {
    return key == RAW_F11 || (key == RAW_ENTER && (modifiers & RAW_MOD_ALT) != 0);
}

// The flight recorder notes which frame the picture shows, so a replay can be compared with it.
void Screenshot() {
    std::string path;
    if (ScreenshotSave(&path)) {
        RecorderNote("F12: " + path + " shows frame " + std::to_string(RecorderFrames()));
    }
}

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

void PortKeyDown(RawKey key, bool repeat, uint32_t modifiers) {
    if (Taker != nullptr && Taker(key, repeat, TakerContext)) return;
    // The layer's own keys; a held one does not repeat its work.
    if (IsFullscreenToggle(key, modifiers)) {
        if (!repeat) DevToggleFullscreen();
        return;
    }
    if (key == RAW_F12) {
        if (!repeat) Screenshot();
        return;
    }
    if (key == RAW_F10) {
        // The player's choice of scaling: whole-number or filling the screen at 4:3.
        if (!repeat) {
            ScalingToggle();
            PortRedraw();
        }
        return;
    }
    if (Taker != nullptr) return;  // a port screen is open: nothing reaches the game
    const KeyCode game = BindingsGameKey(key);
    if (PlaybackTakesKey(game, repeat)) return;
    RecorderPress(game);
    WinPostMessage(MSG_KEYDOWN, game, 0);
}

bool PortKeyClaimed(RawKey key, uint32_t modifiers) {
    return Taker != nullptr || IsFullscreenToggle(key, modifiers) || key == RAW_F10 || key == RAW_F12 ||
           BindingsGameKey(key) != KEY_OTHER;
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
