// The window's message queue and the window-level calls that are the same on every device.
#include "platform/window.h"

#include <deque>

#include "platform/core_internal.h"
#include "platform/device.h"
#include "platform/report.h"

namespace {

std::deque<WinMessage> Queue;
bool WindowExists = false;
int32_t ClientWidth = 0;
int32_t ClientHeight = 0;

}  // namespace

void WinClearQueue() { Queue.clear(); }

bool WinCreate(const char* title, int width, int height) {
    if (DevFault(FAULT_WINDOW)) {
        ReportNote(REPORT_WINDOW);
        return false;
    }
    if (width <= 0 || height <= 0) return false;
    PortWindowOpening(title);
    if (!DevWindowCreate(title, width, height)) {
        ReportNote(REPORT_WINDOW);
        return false;
    }
    PortWindowOpened();
    WindowExists = true;
    ClientWidth = width;
    ClientHeight = height;
    // Shown and activated, then placed: the window procedure hears of both.
    WinPostMessage(MSG_ACTIVATEAPP, KEY_NONE, 1);
    WinPostMessage(MSG_MOVE, KEY_NONE, 0);
    return true;
}

void WinDestroy() {
    if (!WindowExists) return;
    PortWindowClosing();
    DevWindowDestroy();
    WindowExists = false;
}

void WinSetTitle(const char* title) {
    if (!WindowExists || title == nullptr) return;
    DevWindowSetTitle(title);
    PortWindowTitled(title);
}

bool WinPeekMessage(WinMessage* out) {
    DispPresentIfChanged();
    DevPumpEvents(false);
    if (Queue.empty()) return false;
    *out = Queue.front();
    Queue.pop_front();
    return true;
}

void WinWaitMessage() {
    if (Queue.empty()) DevPumpEvents(true);
}

void WinPostMessage(MsgKind kind, int32_t key, int32_t flag) { Queue.push_back(WinMessage{kind, key, flag}); }

void WinPostQuit(int32_t exitCode) { WinPostMessage(MSG_QUIT, KEY_NONE, exitCode); }

void WinDefaultProc(const WinMessage& msg) {
    // A close request destroys the window; the device's window itself is closed by WinDestroy at the
    // very end, after the display and the sound were released.
    if (msg.kind == MSG_CLOSE) WinPostMessage(MSG_DESTROY, KEY_NONE, 0);
}

void WinGetClientRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
    // The window is the screen: its client area is the whole visible surface of the display's mode,
    // or, before a mode is set, the size the window was made with.
    int32_t width = ClientWidth;
    int32_t height = ClientHeight;
    DispVisibleSize(&width, &height);
    *left = 0;
    *top = 0;
    *right = width;
    *bottom = height;
}
