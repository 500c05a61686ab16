// The port's letters (its options screen and pause sign), made from the game's own 5x7 shapes: a text
// face, proportional, with real descenders, and a title face twice its size, smoothed as the game's big
// words are. Written as C++ data that the port layer compiles in.
#pragma once

#include <filesystem>
#include <string>

// The source text of both faces (src/platform/port/letters.cpp includes it).
std::string PortFontSource();

// Writes PortFontSource() to `path`; false with a message on standard error when it fails.
bool WritePortFont(const std::filesystem::path& path);
