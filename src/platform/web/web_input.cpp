// The held keys (keyboard and the page's touch pad) and the game pads (Gamepad API), raw, and the first
// pad's presses for the port layer at each pump. What the game reads of them is the layer's to say (its
// bindings).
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
// standard layout. A page that may not read game pads (a frame forbidding it) reads none. Until the
// browser has told of a pad (its gamepadconnected, or the watch below finding one), none is asked for.
EM_JS(int, PageGamepad, (int index, double* axes, int* buttons), {
    if (!Module.velmoraPadWatch || !Module.velmoraPadWatch.seen) return 0;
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
// Watches the pads while any is connected, once a frame of the page: a press or release of a button, or
// a stick passing half way, wakes the game's loop, which may be waiting (the options screen is open, the
// game paused in the background) and would not look at the pad otherwise. The Gamepad API has no events
// for buttons.
EM_JS(void, PageWatchGamepads, (), {
    if (Module.velmoraPadWatch) return;
    const watch = Module.velmoraPadWatch = {last: "", running: false, seen: false};
    const signature = () => {
        let pads = [];
        try {
            pads = navigator.getGamepads ? navigator.getGamepads() : [];
        } catch (e) {
            return "";
        }
        let text = "";
        for (const pad of pads) {
            if (!pad || !pad.connected) continue;
            text += pad.buttons.map(b => (b.pressed ? 1 : 0)).join("");
            text += pad.axes.slice(0, 2).map(a => (a <= -0.5 ? "l" : a >= 0.5 ? "h" : "m")).join("") + ";";
        }
        return text;
    };
    const look = () => {
        const now = signature();
        if (now !== watch.last) {
            watch.last = now;
            Module._WebPadChanged();
        }
        if (now === "") {
            watch.running = false;
            return;
        }
        watch.seen = true;
        requestAnimationFrame(look);
    };
    const start = () => {
        watch.seen = true;
        if (watch.running) return;
        watch.running = true;
        requestAnimationFrame(look);
    };
    window.addEventListener("gamepadconnected", start);
    watch.running = true;
    requestAnimationFrame(look);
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

// The index-th pad as the Gamepad API reports it now.
bool ReadPad(int index, RawPad* out) {
    double axes[2] = {0.0, 0.0};
    int buttons = 0;
    const int layout = PageGamepad(index, axes, &buttons);
    if (layout == 0) return false;
    // The standard layout numbers its buttons as the layer's PAD_* bits do; any other pad as it likes.
    *out = RawPad{layout == 2 ? PAD_STANDARD : PAD_PLAIN, Axis(axes[0]), Axis(axes[1]), uint32_t(buttons)};
    return true;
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
    return ReadPad(index, out);
}

void WebPadsWatch() { PageWatchGamepads(); }

void WebPadSeen() {
    RawPad pad{};
    PortPadSeen(ReadPad(0, &pad) ? &pad : nullptr);
}
