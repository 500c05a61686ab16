// The held keys (keyboard and the page's touch pad) and the game pads (Gamepad API), raw. What the game
// reads of them is the port layer's to say (its bindings).
#include <emscripten/emscripten.h>

#include <cmath>

#include "platform/port/port.h"
#include "platform/web/web_device.h"

// The game reads its pad first thing in every frame: the page notes when (for its frame-time figures).
EM_JS(void, PageFrameStarted, (), { VelmoraPage.frameStarted(); });
// Whether a finger on the touch pad holds the raw key.
EM_JS(int, PageTouchHolds, (int key), { return VelmoraPage.touchHolds(key) ? 1 : 0; });

// clang-format off
// The index-th connected game pad: axes 0 and 1 into axes[0..1], the pressed buttons as bits (bit i
// for button i, the first 32). Answers 0 without one, 1 for a pad of unknown layout, 2 for one in the
// standard layout. A page that may not read game pads (a frame forbidding it) reads none.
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

bool Held[RAW_KEY_COUNT];

// An axis of the Gamepad API (-1 to 1) on the scale of the layer's raw pads (-32768 to 32767).
int32_t Axis(double value) {
    if (!std::isfinite(value)) return 0;
    const double scaled = std::floor((value + 1.0) * 32767.5);
    return int32_t(scaled <= 0.0 ? 0.0 : scaled >= 65535.0 ? 65535.0 : scaled) - 32768;
}

}  // namespace

void WebKeySet(RawKey key, bool down) {
    if (key > RAW_NONE && key < RAW_KEY_COUNT) Held[key] = down;
}

void WebKeysReleaseAll() {
    for (bool& key : Held) key = false;
}

bool DevRawKeyDown(RawKey key) {
    if (key <= RAW_NONE || key >= RAW_KEY_COUNT) return false;
    return Held[key] || PageTouchHolds(key) != 0;
}

bool DevPadRead(int index, RawPad* out) {
    if (index < 0 || out == nullptr) return false;
    if (index == 0) PageFrameStarted();
    double axes[2] = {0.0, 0.0};
    int buttons = 0;
    const int layout = PageGamepad(index, axes, &buttons);
    if (layout == 0) return false;
    // The standard layout numbers its buttons as the layer's PAD_* bits do; any other pad as it likes.
    *out = RawPad{layout == 2 ? PAD_STANDARD : PAD_PLAIN, Axis(axes[0]), Axis(axes[1]), uint32_t(buttons)};
    return true;
}
