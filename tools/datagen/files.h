// Writers of the game's file formats. The PNG pictures made for looking at the data go through
// platform/png.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "image.h"
#include "palette.h"

using Bytes = std::vector<uint8_t>;

void PutU16(Bytes& out, uint32_t v);
void PutU32(Bytes& out, uint32_t v);

// 8-bit uncompressed bottom-up BMP with the whole palette in its colour table.
Bytes EncodeBmp(const Image& img, const Palette& pal);
// 8-bit unsigned mono PCM WAV.
Bytes EncodeWav(const std::vector<uint8_t>& samples, uint32_t rate);
// A Windows icon of the RGBA picture (w*h*4 bytes, rows from the top) at each of the given square sizes:
// the picture's size kept as it is, the others averaged down from it; each as a 32-bit bitmap with its
// alpha and the one-bit mask older systems draw with.
Bytes EncodeIco(int w, int h, const std::vector<uint8_t>& rgba, const std::vector<int>& sizes);
// The desktop program's window icon, compiled into it: a C++ source defining SdlIconSide (the square's
// side) and SdlIconPixels, the RGBA picture (side*side*4 bytes, rows from the top).
Bytes EncodeIconSource(int side, const std::vector<uint8_t>& rgba);
// An indexed picture through the palette; with transparentZero, index 0 gets alpha 0.
std::vector<uint8_t> ToRgba(const Image& img, const Palette& pal, bool transparentZero);

// Writes the bytes, replacing the file; false with a message on standard error when it fails.
bool WriteFile(const std::filesystem::path& path, const Bytes& bytes);
