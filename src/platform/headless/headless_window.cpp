// The memory device's window: no real window; events come only from the tests and the hooks.
#include "platform/headless/headless_internal.h"
#include "platform/window.h"

bool DevWindowCreate(const char* title, int, int) {
    Headless.windowTitle = title != nullptr ? title : "";
    return true;
}

void DevWindowDestroy() {}

void DevWindowSetTitle(const char* title) { Headless.windowTitle = title; }

const std::string& HeadlessWindowTitle() { return Headless.windowTitle; }

void DevPumpEvents(bool wait) {
    if (!wait) return;
    // Nothing is queued and the loop would block: the idle hook posts what comes next; without one a
    // close request ends the program instead of hanging.
    if (Headless.idleHook != nullptr) {
        Headless.idleHook(Headless.idleContext);
    } else {
        WinPostMessage(MSG_CLOSE, KEY_NONE, 0);
    }
}

void HeadlessSetIdleHook(void (*hook)(void* context), void* context) {
    Headless.idleHook = hook;
    Headless.idleContext = context;
}

void WinMessageBox(const char* text, const char* caption, int icon) {
    Headless.messageBoxes.push_back(HeadlessMessageBox{text ? text : "", caption ? caption : "", icon});
}

int WinShowCursor(bool show) {
    Headless.cursorCount += show ? 1 : -1;
    return Headless.cursorCount;
}

const std::vector<HeadlessMessageBox>& HeadlessMessageBoxes() { return Headless.messageBoxes; }
