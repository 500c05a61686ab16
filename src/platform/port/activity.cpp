// Whether the game may run: while its window has the keyboard, the playback is not paused and no port
// screen is open. Each change is told to the game as its window's activation (MSG_ACTIVATEAPP), so it
// stands still in every such case as when its window is in the background.
#include "platform/port/port_internal.h"
#include "platform/window.h"

namespace {

bool Focused = true;  // the window is activated when made
bool Paused = false;
bool ScreenOpen = false;

void Tell() { WinPostMessage(MSG_ACTIVATEAPP, KEY_NONE, Focused && !Paused && !ScreenOpen ? 1 : 0); }

}  // namespace

void ActivityFocus(bool focused) {
    Focused = focused;
    Tell();
}

void ActivityPause(bool paused) {
    Paused = paused;
    Tell();
}

void ActivityScreen(bool open) {
    ScreenOpen = open;
    Tell();
}

void ActivityReset() {
    Focused = true;
    Paused = false;
    ScreenOpen = false;
}
