// The held keys (keyboard and the page's touch pad) and the first game pad (Gamepad API).
#include <emscripten/emscripten.h>

#include <cmath>

#include "platform/input.h"
#include "platform/web/web_device.h"

// The touch pad's held keys: bit k for KeyCode k.
// The game reads its pad first thing in every frame: the page notes when (for its frame-time figures).
// clang-format off
EM_JS(void, PageFrameStarted, (), { VelmoraPage.frameStarted(); });
EM_JS(int, PageTouchKeys, (), { return VelmoraPage.touchKeys(); });
// clang-format on

// The index-th connected game pad: axes 0 and 1 into axes[0..1], the pressed buttons as bits (bit i
// for button i, the first 32). Answers 0 without one, 1 for a pad of unknown layout, 2 for one in the
// standard layout. A page that may not read game pads (a frame forbidding it) reads none.
// clang-format off
EM_JS(int, PageGamepad, (int index, double* axes, int* buttons), {
    let pads = [];
    try {
        pads = navigator.getGamepads ? navigator.getGamepads() : [];
    } catch (e) {
        return 0;
    }
    let seen = 0;
    for (const pad of pads) {
        if (!pad || !pad.connected) continue;
        if (seen++ !== index) continue;
        HEAPF64[axes >> 3] = pad.axes.length > 0 ? pad.axes[0] : 0;
        HEAPF64[(axes >> 3) + 1] = pad.axes.length > 1 ? pad.axes[1] : 0;
        let bits = 0;
        for (let i = 0; i < pad.buttons.length && i < 32; ++i) {
            if (pad.buttons[i].pressed) bits |= 1 << i;
        }
        HEAP32[buttons >> 2] = bits;
        return pad.mapping === 'standard' ? 2 : 1;
    }
    return 0;
});
// clang-format on

namespace {

bool Held[KEY_OTHER + 1];

// The standard layout's buttons.
constexpr int PAD_SOUTH = 0;
constexpr int PAD_EAST = 1;
constexpr int PAD_UP = 12;
constexpr int PAD_DOWN = 13;
constexpr int PAD_LEFT = 14;
constexpr int PAD_RIGHT = 15;

// A stick at rest never reads exactly the middle; near it, it reads the middle itself. The game takes
// a direction only a quarter of the way from either end, so play is unchanged.
constexpr double REST_ZONE = 8000.0 / 32768.0;

uint32_t AxisToJoy(double value) {
    if (!std::isfinite(value) || std::fabs(value) < REST_ZONE) return 32768;
    const double scaled = (value + 1.0) * 32767.5;
    return scaled <= 0.0 ? 0 : scaled >= 65535.0 ? 65535 : uint32_t(scaled);
}

bool Button(int bits, int button) { return (uint32_t(bits) >> button & 1u) != 0; }

}  // namespace

void WebKeySet(KeyCode key, bool down) {
    if (key > KEY_NONE && key <= KEY_OTHER) Held[key] = down;
}

void WebKeysReleaseAll() {
    for (bool& key : Held) key = false;
}

bool KeyIsDown(KeyCode key) {
    if (key <= KEY_NONE || key > KEY_OTHER) return false;
    return Held[key] || (uint32_t(PageTouchKeys()) >> key & 1u) != 0;
}

bool JoyRead(int index, JoyReading* out) {
    if (index < 0 || out == nullptr) return false;
    if (index == 0) PageFrameStarted();
    double axes[2] = {0.0, 0.0};
    int buttons = 0;
    const int layout = PageGamepad(index, axes, &buttons);
    if (layout == 0) return false;
    out->x = AxisToJoy(axes[0]);
    out->y = AxisToJoy(axes[1]);
    if (layout == 1) {
        out->buttons = uint32_t(buttons);  // as the pad numbers them: button 1 is bit 0
        return true;
    }
    // The standard layout: the d-pad, when pressed, decides its axis over the stick; the south button
    // is the game's button 1 (A), the east one its button 2 (B).
    if (Button(buttons, PAD_LEFT)) {
        out->x = 0;
    } else if (Button(buttons, PAD_RIGHT)) {
        out->x = 65535;
    }
    if (Button(buttons, PAD_UP)) {
        out->y = 0;
    } else if (Button(buttons, PAD_DOWN)) {
        out->y = 65535;
    }
    out->buttons = (Button(buttons, PAD_SOUTH) ? 1u : 0u) | (Button(buttons, PAD_EAST) ? 2u : 0u);
    return true;
}
