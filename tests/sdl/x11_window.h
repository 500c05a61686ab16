// The X11 window id of an SDL window; 0 when it has none (another video driver).
#pragma once
struct SDL_Window;
unsigned long X11WindowOf(SDL_Window* window);
// True once the X server shows the window (it is mapped and viewable). The question is a round trip, so
// every event the server sent before it is then waiting in SDL's connection.
bool X11WindowViewable(SDL_Window* window);

// Asks the X server to map a window that does not exist, on the SDL window's own connection, and waits
// for its answer: a BadWindow error for the error handler. False without X11.
bool X11ProvokeError(SDL_Window* window);
