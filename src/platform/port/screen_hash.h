// The shown picture as replays and the trace see it: the 320x240 logical screen taken from the shown
// surface, and the 64-bit hashes of it and of the display palette. The flight recorder notes them, the
// playback checks them, and the replay tool's trace writes them.
#pragma once
#include <cstdint>
#include "platform/types.h"

constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 240;

// The 320x240 logical screen from a shown surface of width x height indices: itself at 320x240, every
// second pixel of every second row at 640x480. Pixels the surface does not have are 0.
void ExtractScreen(const uint8_t* pixels, int width, int height, uint8_t out[SCREEN_WIDTH * SCREEN_HEIGHT]);

uint64_t ScreenHash(const uint8_t screen[SCREEN_WIDTH * SCREEN_HEIGHT]);
// Over the 256 entries as red, green, blue, flags bytes.
uint64_t PaletteHash(const PalEntry palette[256]);
