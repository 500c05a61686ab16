// The shown picture as the trace sees it: the 320x240 logical screen, its hash, the display palette's
// hash, and 8-bit BMP pictures of it.
#pragma once
#include <cstdint>
#include <string>
#include "platform/types.h"

constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 240;

// The 320x240 logical screen from a shown surface of width x height indices: itself at 320x240, every
// second pixel of every second row at 640x480. Pixels the surface does not have are 0.
void ExtractScreen(const uint8_t* pixels, int width, int height, uint8_t out[SCREEN_WIDTH * SCREEN_HEIGHT]);

uint64_t ScreenHash(const uint8_t screen[SCREEN_WIDTH * SCREEN_HEIGHT]);
// Over the 256 entries as red, green, blue, flags bytes.
uint64_t PaletteHash(const PalEntry palette[256]);

// Writes the picture as an uncompressed 8-bit BMP whose colour table is the palette. False, with the
// reason in *error, when the file cannot be written.
bool WriteScreenBmp(const std::string& path, const uint8_t screen[SCREEN_WIDTH * SCREEN_HEIGHT],
                    const PalEntry palette[256], std::string* error);
