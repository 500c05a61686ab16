// The key-downs and pad presses from every device, and what each means: F1 and the pad's options button
// open the options screen, an open screen takes the rest first, then the layer's own keys (F10 scaling,
// F11 and Alt+Enter full screen, F12 a screenshot), and whatever is left is the game's, through the
// bindings (the pad's pause button as the game's Space).
#include <string>

#include "platform/port/bindings.h"
#include "platform/port/options.h"
#include "platform/port/port_internal.h"
#include "platform/port/recorder.h"
#include "platform/port/screenshot.h"

namespace {

// A stick counts as pressed towards a side past half way, and as let go only back inside a third of
// the way, so a stick held near the line does not press again and again.
constexpr int32_t STICK_PRESS = 16384;
constexpr int32_t STICK_RELEASE = 10923;

uint32_t Held = 0;  // the pad's buttons and stick sides at the last look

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

// One side of the stick as a d-pad button.
uint32_t StickSide(int32_t value, int32_t sign, uint32_t bit) {
    const int32_t toward = value * sign;
    return toward >= STICK_PRESS || ((Held & bit) != 0 && toward > STICK_RELEASE) ? bit : 0;
}

void KeyDown(RawKey key, bool repeat, uint32_t modifiers) {
    if (key == RAW_F1) {
        if (!repeat) OptionsScreenToggle();
        return;
    }
    if (InputOffer(key, repeat)) return;
    // The layer's own keys; a held one does not repeat its work.
    if (IsFullscreenToggle(key, modifiers)) {
        if (!repeat) OptionsToggleFullscreen();
        return;
    }
    if (key == RAW_F12) {
        if (!repeat) Screenshot();
        return;
    }
    if (key == RAW_F10) {
        // The player's choice of scaling: whole-number or filling the screen at 4:3.
        if (!repeat) OptionsToggleScaling();
        return;
    }
    if (InputTaking()) return;  // a port screen is open: nothing reaches the game
    InputGameKey(BindingsGameKey(key), repeat);
}

void PadPressed(uint32_t pressed) {
    if (OptionsScreenShown()) {
        OptionsScreenPad(pressed);
        return;
    }
    const Bindings& bindings = BindingsNow();
    if ((pressed & bindings.padOptions) != 0) {
        OptionsScreenToggle();
        return;
    }
    if ((pressed & bindings.padPause) != 0 && !InputTaking()) InputGameKey(KEY_SPACE, false);
}

}  // namespace

void PortKeyDown(RawKey key, bool repeat, uint32_t modifiers) {
    KeyDown(key, repeat, modifiers);
    OptionsScreenKeep();
}

bool PortKeyClaimed(RawKey key, uint32_t modifiers) {
    return InputTaking() || key == RAW_F1 || IsFullscreenToggle(key, modifiers) || key == RAW_F10 || key == RAW_F12 ||
           BindingsGameKey(key) != KEY_OTHER;
}

void PortPadSeen(const RawPad* pad) {
    uint32_t now = 0;
    // Only a pad whose layout is known has pause and options buttons to press.
    if (pad != nullptr && pad->layout == PAD_STANDARD) {
        now = pad->buttons | StickSide(pad->axisX, -1, PAD_DPAD_LEFT) | StickSide(pad->axisX, 1, PAD_DPAD_RIGHT) |
              StickSide(pad->axisY, -1, PAD_DPAD_UP) | StickSide(pad->axisY, 1, PAD_DPAD_DOWN);
    }
    const uint32_t pressed = now & ~Held;
    Held = now;
    if (pressed == 0) return;
    PadPressed(pressed);
    OptionsScreenKeep();
}

void KeysReset() { Held = 0; }
