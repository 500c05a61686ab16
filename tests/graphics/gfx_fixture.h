// The graphics tests' common ground: a fresh memory device and graphics globals for every test, a
// private data folder as the working directory, 8-bit bitmap files made on the spot, and helpers that
// read and write a surface's pixels.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "graphics/graphics.h"
#include "platform/files.h"
#include "platform/host/host.h"
#include "platform/headless/headless.h"
#include "shell/shell.h"

namespace gfx_test {

namespace fs = std::filesystem;

// An 8-bit uncompressed bitmap file: pixel(x, y) gives the index at (x, y) with y = 0 the top row; the
// colour table is colour(i).
template <typename Pixel, typename Color>
std::vector<uint8_t> BitmapFile(int32_t width, int32_t height, Pixel pixel, Color colour) {
    const uint32_t stride = (uint32_t(width) + 3u) & ~3u;
    const uint32_t offset = 14 + 40 + 256 * 4;
    const uint32_t size = offset + stride * uint32_t(height);
    std::vector<uint8_t> b;
    auto u16 = [&b](uint32_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto u32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    b.push_back('B');
    b.push_back('M');
    u32(size);
    u32(0);
    u32(offset);
    u32(40);
    u32(uint32_t(width));
    u32(uint32_t(height));
    u16(1);
    u16(8);
    u32(0);                       // uncompressed
    u32(stride * uint32_t(height));
    u32(2835);
    u32(2835);
    u32(256);
    u32(0);
    for (int i = 0; i < 256; ++i) {
        const PalEntry c = colour(i);
        b.push_back(c.blue);  // the file stores blue, green, red, reserved
        b.push_back(c.green);
        b.push_back(c.red);
        b.push_back(0);
    }
    for (int32_t row = height - 1; row >= 0; --row) {  // bottom row first
        for (uint32_t x = 0; x < stride; ++x) {
            b.push_back(x < uint32_t(width) ? pixel(int32_t(x), row) : 0xEE);
        }
    }
    return b;
}

inline PalEntry GreyColour(int i) {
    return PalEntry{uint8_t(i), uint8_t(i), uint8_t(i), 0};
}

// A picture whose pixels are all different from their neighbours and never 0.
inline uint8_t Pattern(int32_t x, int32_t y) {
    return uint8_t(1 + (x * 7 + y * 31) % 251);
}

inline std::vector<uint8_t> PatternBitmap(int32_t width, int32_t height) {
    return BitmapFile(width, height, Pattern, GreyColour);
}

inline void WriteFile(const char* gamePath, const std::vector<uint8_t>& bytes) {
    std::ofstream out(HostPath(FileHostPath(gamePath)), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The pixels of a surface as its lock shows them, row by row, without the pitch's padding.
struct Pixels {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> data;
    uint8_t at(int32_t x, int32_t y) const { return data[size_t(y) * size_t(width) + size_t(x)]; }
};

inline Pixels ReadPixels(DispSurface* surface) {
    Pixels p;
    DispLockInfo info{};
    if (surface == nullptr || !DispLock(surface, &info)) {
        return p;
    }
    p.width = info.width;
    p.height = info.height;
    for (int32_t y = 0; y < info.height; ++y) {
        const uint8_t* row = info.pixels + ptrdiff_t(y) * info.pitch;
        p.data.insert(p.data.end(), row, row + info.width);
    }
    DispUnlock(surface);
    return p;
}

// Writes pixel(x, y) into every pixel of the surface.
template <typename Pixel>
void Paint(DispSurface* surface, Pixel pixel) {
    DispLockInfo info{};
    ASSERT_TRUE(DispLock(surface, &info));
    for (int32_t y = 0; y < info.height; ++y) {
        for (int32_t x = 0; x < info.width; ++x) {
            info.pixels[ptrdiff_t(y) * info.pitch + x] = pixel(x, y);
        }
    }
    DispUnlock(surface);
}

// Every test starts on a fresh memory device with the graphics globals as at program start, inside a
// private folder with an empty bmp/; whatever the test made is released afterwards.
class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        ResetGraphicsGlobals();
        static int serial = 0;
        dir_ = fs::temp_directory_path() /
               ("velmora-graphics-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        fs::create_directories(dir_ / "bmp");
        before_ = fs::current_path();
        fs::current_path(dir_);
    }

    void TearDown() override {
        DDRelease();
        ResetGraphicsGlobals();
        std::error_code ec;
        fs::current_path(before_, ec);
        fs::remove_all(dir_, ec);
    }

    // The display up at 320x240 (or what the device offers).
    static void StartDisplay() { ASSERT_TRUE(DDInit(DisplayModes)); }

    // Shows what was presented since the last call, as the message loop does.
    static void LetDeviceShow() {
        WinMessage msg;
        while (WinPeekMessage(&msg)) {
        }
    }

    fs::path dir_;
    fs::path before_;
};

}  // namespace gfx_test
