// The browser's events: each key-down (auto-repeat included) goes to the port layer as the raw key it
// is, which decides what it means, and focus and visibility become the game being in front or not. Keys
// that mean something never reach the page, so they never scroll it. The callbacks run between the turns of
// the game's loop: they only note what happened (and wake a loop waiting for events), and the loop's
// pump hands it to the layer, so that what a key does happens in the loop's order.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/device.h"
#include "platform/port/port.h"
#include "platform/web/web_device.h"
#include "platform/window.h"

// clang-format off
EM_JS(int, PageHasFocus, (), { return document.hasFocus() ? 1 : 0; });
// The loop returns to the page, to be run again once an event has come (PageWake).
EM_JS(void, PageWaitForEvents, (), { VelmoraPage.waitForEvents(); });
EM_JS(void, PageWake, (), { VelmoraPage.wake(); });
// clang-format on

namespace {

// What the game was last told: in front (true) or not.
bool ToldActive = true;
bool PageFocused = true;
bool PageVisible = true;
bool Listening = false;
// Set at window creation: the first look at the queue tells the game whether the page is in front.
bool FirstLook = false;
// The loop waits for an event: it returns to the page once this pump's step is done.
bool AwaitingEvents = false;

// What the callbacks noted for the layer, in order: key-downs and the page coming to the front or not.
struct Noted {
    bool focus;  // a change of being in front (active), else a key-down
    bool active;
    RawKey key;
    bool repeat;
    uint32_t modifiers;
};
std::vector<Noted> Pending;

void Note(const Noted& noted) {
    Pending.push_back(noted);
    WebEventPosted();
}

void Deliver() {
    std::vector<Noted> now;
    now.swap(Pending);
    for (const Noted& noted : now) {
        if (noted.focus) {
            PortFocus(noted.active);
        } else {
            PortKeyDown(noted.key, noted.repeat, noted.modifiers);
        }
    }
}

// The physical key (KeyboardEvent.code) that holds each raw key down, so its release lets go of the
// same raw key whatever the layout says by then.
char HeldBy[RAW_KEY_COUNT][EM_HTML5_SHORT_STRING_LEN_BYTES];

bool Is(const char* text, const char* expected) { return std::strcmp(text, expected) == 0; }

// The keys that go by their place on every layout.
struct PlacedKey {
    const char* code;
    RawKey key;
};
constexpr PlacedKey PLACED_KEYS[] = {
    {"Escape", RAW_ESCAPE},
    {"Space", RAW_SPACE},
    {"Enter", RAW_ENTER},
    {"NumpadEnter", RAW_ENTER},
    {"Tab", RAW_TAB},
    {"Backspace", RAW_BACKSPACE},
    {"ArrowLeft", RAW_LEFT},
    {"ArrowRight", RAW_RIGHT},
    {"ArrowUp", RAW_UP},
    {"ArrowDown", RAW_DOWN},
    {"ShiftLeft", RAW_LEFT_SHIFT},
    {"ShiftRight", RAW_RIGHT_SHIFT},
    {"ControlLeft", RAW_LEFT_CTRL},
    {"ControlRight", RAW_RIGHT_CTRL},
    {"AltLeft", RAW_LEFT_ALT},
    {"AltRight", RAW_RIGHT_ALT},
};

// Letters by what the key means in the player's layout (the key labelled Z); where the layout has no
// Latin letters, by position. Everything else by position.
RawKey RawKeyOf(const EmscriptenKeyboardEvent& event) {
    const char* code = event.code;
    for (const PlacedKey& placed : PLACED_KEYS) {
        if (Is(code, placed.code)) return placed.key;
    }
    if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && code[6] == 0) {
        return RawKey(RAW_0 + (code[5] - '0'));
    }
    if (code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
        char* end = nullptr;
        const long number = std::strtol(code + 1, &end, 10);
        if (*end == 0 && number >= 1 && number <= 12) return RawKey(RAW_F1 + int(number) - 1);
    }
    const char* key = event.key;
    const bool latinLetter =
        key[0] != 0 && key[1] == 0 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'));
    if (latinLetter) return RawKey(RAW_A + ((key[0] | 0x20) - 'a'));
    if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == 0) {
        return RawKey(RAW_A + (code[3] - 'A'));
    }
    return RAW_NONE;
}

// Tells the game when it comes to the front or leaves it; keys held while it leaves are let go, since
// their releases will go elsewhere.
void UpdateActive() {
    const bool active = PageFocused && PageVisible;
    if (active == ToldActive) return;
    ToldActive = active;
    if (!active) WebKeysReleaseAll();
    Note(Noted{true, active, RAW_NONE, false, 0});
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    // The browser's own shortcuts (reload, close, copy) stay the browser's.
    if (event->ctrlKey || event->metaKey) return EM_FALSE;
    const RawKey key = RawKeyOf(*event);
    if (key != RAW_NONE && !event->repeat) {
        WebKeySet(key, true);
        std::strncpy(HeldBy[key], event->code, sizeof HeldBy[key] - 1);
    }
    const uint32_t modifiers = event->altKey ? RAW_MOD_ALT : 0;
    Note(Noted{false, false, key, event->repeat != 0, modifiers});
    return PortKeyClaimed(key, modifiers) ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* event, void*) {
    bool ours = false;
    for (int key = RAW_NONE + 1; key < RAW_KEY_COUNT; ++key) {
        if (HeldBy[key][0] != 0 && Is(HeldBy[key], event->code)) {
            HeldBy[key][0] = 0;
            WebKeySet(RawKey(key), false);
            ours = true;
        }
    }
    return ours ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void*) {
    PageFocused = type == EMSCRIPTEN_EVENT_FOCUS;
    UpdateActive();
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    PageVisible = !event->hidden;
    UpdateActive();
    return EM_FALSE;
}

void Listen(bool on) {
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, nullptr, EM_TRUE, on ? OnKeyDown : nullptr);
    emscripten_set_keyup_callback(window, nullptr, EM_TRUE, on ? OnKeyUp : nullptr);
    // The window's own focus only: listening in the capture phase would also hear every button of the
    // page gain and lose focus.
    emscripten_set_focus_callback(window, nullptr, EM_FALSE, on ? OnFocus : nullptr);
    emscripten_set_blur_callback(window, nullptr, EM_FALSE, on ? OnFocus : nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, on ? OnVisibility : nullptr);
}

}  // namespace

void WebEventPosted() {
    if (AwaitingEvents) PageWake();
}

void WebEventsStart() {
    if (Listening) return;
    Listening = true;
    std::memset(HeldBy, 0, sizeof HeldBy);
    EmscriptenVisibilityChangeEvent visibility;
    PageVisible = emscripten_get_visibility_status(&visibility) != EMSCRIPTEN_RESULT_SUCCESS || !visibility.hidden;
    PageFocused = PageHasFocus() != 0;
    // The window is made active (WinCreate queues that after this); a page opened behind another
    // window or in a tab not shown is told otherwise when the loop first looks at its messages.
    ToldActive = true;
    FirstLook = true;
    Listen(true);
    WebPadsWatch();
}

void WebEventsStop() {
    if (!Listening) return;
    Listening = false;
    Listen(false);
    Pending.clear();
    std::memset(HeldBy, 0, sizeof HeldBy);
    WebKeysReleaseAll();
}

void DevPumpEvents(bool wait) {
    // The callbacks note events as they happen; here the layer hears of them. The page has its turn
    // when the loop returns to it: to wait while nothing is queued, or for a refresh when frames have
    // kept it busy too long.
    if (FirstLook) {
        FirstLook = false;
        UpdateActive();
    }
    Deliver();
    if (wait) {
        AwaitingEvents = true;
        WebClockEventsAwaited();
        PageWaitForEvents();
    } else {
        WebYieldIfStarved();
    }
    WebPadSeen();
}

bool WebEventsAwaited() { return AwaitingEvents; }

void WebEventsWoken() { AwaitingEvents = false; }

extern "C" EMSCRIPTEN_KEEPALIVE void WebPadChanged() { WebEventPosted(); }

extern "C" EMSCRIPTEN_KEEPALIVE void WebPressKey(int key) {
    if (key <= RAW_NONE || key >= RAW_KEY_COUNT) return;
    Note(Noted{false, false, RawKey(key), false, 0});
}
