// What the X server shows in an SDL window, read back from the server itself, whichever way the picture
// was sent there (an OpenGL swap or an image from shared memory).
#pragma once
#include <cstdint>
#include <vector>
struct SDL_Window;
// The window's pixels as 0xRRGGBB, row after row; false when the server cannot be asked.
bool X11ReadWindow(SDL_Window* window, std::vector<uint32_t>* pixels, int* width, int* height);
