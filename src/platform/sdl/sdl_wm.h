// Whether a window manager looks after the game window's desktop. Kept apart from the other SDL device
// headers: X11's headers define names (KeyCode, None, Status) that clash with the game's.
#pragma once
struct SDL_Window;

// True when the window is on an X server where a window manager runs, or on a desktop other than X11
// (where one always does); false on a bare X server, or where the question cannot be asked of X.
bool SdlWindowManagerRuns(SDL_Window* window);
