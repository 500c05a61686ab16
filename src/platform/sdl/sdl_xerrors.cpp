// The X server's errors. Xlib's own handler ends the process on any error the server sends back, with
// Xlib's words and none of ours: here an error is only noted (the device stops the game at its next
// pump, with the failure told in plain words), and a lost connection goes to the device's last words.
#include "platform/sdl/sdl_wm.h"

#ifdef VELMORA_X11
#include <X11/Xlib.h>
#include <cstdio>
#include <mutex>

namespace {

std::mutex NotedLock;
std::string Noted;  // the first error not yet handed on
bool Pending = false;
void (*Lost)(const std::string& what) = nullptr;

// Called by Xlib on the thread that made the request, while it reads the server's answer; it may not
// make requests of its own. Xlib goes on as if the request had been made.
int OnError(Display* display, XErrorEvent* error) {
    char text[160] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    char number[16];
    std::snprintf(number, sizeof number, "%d", int(error->request_code));
    char request[96] = "";
    XGetErrorDatabaseText(display, "XRequest", number, number, request, sizeof request);
    std::lock_guard<std::mutex> hold(NotedLock);
    if (!Pending) {
        Noted = std::string(text) + " in " + request;
        Pending = true;
    }
    return 0;
}

int OnConnectionLost(Display* display) {
    const char* name = display != nullptr ? DisplayString(display) : nullptr;
    Lost(std::string("X server ") + (name != nullptr ? name : "?"));
    return 0;  // not reached: Lost does not return
}

}  // namespace

void SdlCatchDisplayErrors(void (*lost)(const std::string& what)) {
    Lost = lost;
    XSetErrorHandler(OnError);
    XSetIOErrorHandler(OnConnectionLost);
}

bool SdlDisplayErrorTaken(std::string* what) {
    std::lock_guard<std::mutex> hold(NotedLock);
    if (!Pending) {
        return false;
    }
    *what = Noted;
    Pending = false;
    return true;
}
#else
void SdlCatchDisplayErrors(void (*)(const std::string&)) {}

bool SdlDisplayErrorTaken(std::string*) { return false; }
#endif
