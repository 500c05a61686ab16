// The X11 window id of an SDL window; 0 when it has none (another video driver).
#pragma once
struct SDL_Window;
unsigned long X11WindowOf(SDL_Window* window);
