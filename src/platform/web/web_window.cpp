// The game window is the page: its title, the cursor over the picture, full screen, message boxes, and
// files handed to the player as downloads. The browser device never fails on purpose.
#include <emscripten/emscripten.h>

#include "platform/device.h"
#include "platform/port/port.h"
#include "platform/web/web_device.h"
#include "platform/window.h"

// clang-format off
EM_JS(void, PageShowCursor, (int show), { VelmoraPage.showCursor(show !== 0); });
EM_JS(int, PageOpenWindow, (const char* title), {
    if (typeof VelmoraPage === 'undefined') return 0;
    VelmoraPage.openWindow(UTF8ToString(title));
    return 1;
});
EM_JS(void, PageSetTitle, (const char* title), { VelmoraPage.setTitle(UTF8ToString(title)); });
EM_JS(void, PageMessageBox, (const char* text, const char* caption), {
    window.alert(UTF8ToString(caption) + '\n\n' + UTF8ToString(text));
});
EM_JS(void, PageToggleFullscreen, (), { VelmoraPage.toggleFullscreen(); });
EM_JS(int, PageFullscreen, (), { return document.fullscreenElement || document.webkitFullscreenElement ? 1 : 0; });
EM_JS(void, PageOfferFile, (const char* name, const uint8_t* bytes, int size), {
    VelmoraPage.offerFile(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
});
// clang-format on

namespace {

bool WindowOpen = false;
int CursorCount = 0;  // the cursor's display count: shown while 0 or more

}  // namespace

bool DevFault(FaultPoint) { return false; }

bool DevWindowCreate(const char* title, int width, int height) {
    if (WindowOpen || width <= 0 || height <= 0) return false;
    if (PageOpenWindow(title != nullptr ? title : "") == 0) return false;
    WindowOpen = true;
    WebEventsStart();
    return true;
}

void DevWindowDestroy() {
    if (!WindowOpen) return;
    WebEventsStop();
    WindowOpen = false;
}

void DevWindowSetTitle(const char* title) {
    if (WindowOpen && title != nullptr) PageSetTitle(title);
}

void DevToggleFullscreen() { PageToggleFullscreen(); }

// The page can go full screen only from a click or a key, never at its start: it opens in the browser's
// window whatever the options say, and F11 or the options screen takes it to full screen.
bool DevFullscreen() { return PageFullscreen() != 0; }

bool DevOfferFile(const char* name, const uint8_t* bytes, size_t size) {
    // The browser saves it where the player keeps downloads, under this name or one it makes from it.
    PageOfferFile(name, bytes, int(size));
    return true;
}

int WinShowCursor(bool show) {
    CursorCount += show ? 1 : -1;
    PageShowCursor(CursorCount >= 0 ? 1 : 0);
    return CursorCount;
}

void WinMessageBox(const char* text, const char* caption, int) {
    // The browser's own box is modal, as the game expects: nothing runs until it is closed.
    PageMessageBox(text != nullptr ? text : "", caption != nullptr ? caption : "");
}
