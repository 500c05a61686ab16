// The browser's events become the game window's messages: keys (auto-repeat included), and focus and
// visibility as the game being in front or not. Alt+Enter and F11 switch full screen, F12 downloads a
// screenshot; neither reaches the game. Keys the game uses never reach the page, so they never scroll it.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

#include "platform/device.h"
#include "platform/web/web_device.h"
#include "platform/window.h"

// clang-format off
EM_JS(void, PageToggleFullscreen, (), { VelmoraPage.toggleFullscreen(); });
EM_JS(void, PageSaveScreenshot, (), { VelmoraPage.saveScreenshot(); });
EM_JS(int, PageHasFocus, (), { return document.hasFocus() ? 1 : 0; });
EM_JS(void, WakeWaitingLoop, (), {
    if (Module.velmoraWake) Module.velmoraWake();
});
EM_ASYNC_JS(void, SleepUntilWoken, (), {
    await new Promise(resolve => { Module.velmoraWake = resolve; });
    Module.velmoraWake = null;
});
// clang-format on

namespace {

// What the game was last told: in front (true) or not.
bool ToldActive = true;
bool PageFocused = true;
bool PageVisible = true;
bool Listening = false;
// Set at window creation: the first look at the queue tells the game whether the page is in front.
bool FirstLook = false;
// Messages posted since the message loop last looked; a waiting loop sleeps until this moves.
uint32_t Posted = 0;

// The physical key (KeyboardEvent.code) that holds each game key down, so its release lets go of the
// same game key whatever the layout says by then.
char HeldBy[KEY_OTHER + 1][EM_HTML5_SHORT_STRING_LEN_BYTES];

bool Is(const char* text, const char* expected) { return std::strcmp(text, expected) == 0; }

// Z and X by what the key means in the player's layout (the key labelled Z); where the layout has no
// Latin letters, by position. Everything else by position.
KeyCode GameKey(const EmscriptenKeyboardEvent& event) {
    const char* code = event.code;
    if (Is(code, "ArrowLeft")) return KEY_LEFT;
    if (Is(code, "ArrowRight")) return KEY_RIGHT;
    if (Is(code, "ArrowUp")) return KEY_UP;
    if (Is(code, "ArrowDown")) return KEY_DOWN;
    if (Is(code, "Space")) return KEY_SPACE;
    if (Is(code, "Escape")) return KEY_ESCAPE;
    const char* key = event.key;
    if (Is(key, "z") || Is(key, "Z")) return KEY_Z;
    if (Is(key, "x") || Is(key, "X")) return KEY_X;
    const bool latinLetter =
        key[0] != 0 && key[1] == 0 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'));
    if (!latinLetter) {
        if (Is(code, "KeyZ")) return KEY_Z;
        if (Is(code, "KeyX")) return KEY_X;
    }
    return KEY_OTHER;
}

bool IsFullscreenToggle(const EmscriptenKeyboardEvent& event) {
    return Is(event.code, "F11") || (event.altKey && (Is(event.code, "Enter") || Is(event.code, "NumpadEnter")));
}

void Post(MsgKind kind, int32_t key, int32_t flag) {
    WinPostMessage(kind, key, flag);
    WebEventPosted();
}

// Tells the game when it comes to the front or leaves it; keys held while it leaves are let go, since
// their releases will go elsewhere.
void UpdateActive() {
    const bool active = PageFocused && PageVisible;
    if (active == ToldActive) return;
    ToldActive = active;
    if (!active) WebKeysReleaseAll();
    Post(MSG_ACTIVATEAPP, KEY_NONE, active ? 1 : 0);
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    // The browser's own shortcuts (reload, close, copy) stay the browser's.
    if (event->ctrlKey || event->metaKey) return EM_FALSE;
    if (IsFullscreenToggle(*event)) {
        if (!event->repeat) PageToggleFullscreen();
        return EM_TRUE;
    }
    if (Is(event->code, "F12")) {
        if (!event->repeat) PageSaveScreenshot();
        return EM_TRUE;
    }
    const KeyCode key = GameKey(*event);
    if (key != KEY_OTHER && !event->repeat) {
        WebKeySet(key, true);
        std::strncpy(HeldBy[key], event->code, sizeof HeldBy[key] - 1);
    }
    Post(MSG_KEYDOWN, key, 0);
    return key != KEY_OTHER ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* event, void*) {
    bool ours = false;
    for (int key = KEY_NONE + 1; key < KEY_OTHER; ++key) {
        if (HeldBy[key][0] != 0 && Is(HeldBy[key], event->code)) {
            HeldBy[key][0] = 0;
            WebKeySet(KeyCode(key), false);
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
    ++Posted;
    WakeWaitingLoop();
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
}

void WebEventsStop() {
    if (!Listening) return;
    Listening = false;
    Listen(false);
    std::memset(HeldBy, 0, sizeof HeldBy);
    WebKeysReleaseAll();
}

void DevPumpEvents(bool wait) {
    // The callbacks post their messages as the events happen; here the loop only gives the page its
    // turn: a long wait while nothing is queued, or a short one when frames have kept it busy too long.
    if (FirstLook) {
        FirstLook = false;
        UpdateActive();
    }
    if (!wait) {
        WebYieldIfStarved();
        return;
    }
    const uint32_t seen = Posted;
    while (Posted == seen) {
        SleepUntilWoken();
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE void WebPressKey(int key) {
    if (key <= KEY_NONE || key > KEY_OTHER) return;
    Post(MSG_KEYDOWN, key, 0);
}
