// What the SDL device asks of X itself: whether a window manager looks after the game window's desktop,
// and the X server's errors. Kept apart from the other SDL device headers: X11's headers define names
// (KeyCode, None, Status) that clash with the game's.
#pragma once
#include <string>

struct SDL_Window;

// True when the window is on an X server where a window manager runs, or on a desktop other than X11
// (where one always does); false on a bare X server, or where the question cannot be asked of X.
bool SdlWindowManagerRuns(SDL_Window* window);

// Once SDL's video has started (DevWindowCreate): an error the X server sends back for a request of the
// game's is noted instead of ending the process as Xlib would (SdlDisplayErrorTaken hands it on, so
// that the game stops with the failure told in plain words); a lost connection to the X server calls
// `lost` with what was lost, which must not return (Xlib ends the process when it does). Nothing without
// X11.
void SdlCatchDisplayErrors(void (*lost)(const std::string& what));
// The first X error noted since the last call, in words ("BadWindow (invalid Window parameter) in
// X_MapWindow"); false when there was none.
bool SdlDisplayErrorTaken(std::string* what);
