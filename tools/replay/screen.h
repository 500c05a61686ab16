// The shown picture as the replay tool writes it: 8-bit BMP pictures of the logical screen (its hashes
// are the platform's, in platform/port/screen_hash.h).
#pragma once
#include <cstdint>
#include <string>
#include "platform/port/screen_hash.h"
#include "platform/types.h"

// Writes the picture as an uncompressed 8-bit BMP whose colour table is the palette. False, with the
// reason in *error, when the file cannot be written.
bool WriteScreenBmp(const std::string& path, const uint8_t screen[SCREEN_WIDTH * SCREEN_HEIGHT],
                    const PalEntry palette[256], std::string* error);
