// The eleven sounds, in the order of the game's sound table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int SOUND_COUNT = 11;

// The file under wave/ (UTF-8) of sound id 0..10.
const char8_t* SoundFileName(int id);
// 8-bit unsigned mono samples at 22050 Hz.
std::vector<uint8_t> MakeSound(int id);
