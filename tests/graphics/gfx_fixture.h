// The graphics tests' common ground: a fresh memory device and graphics globals for every test, a
// private data folder as the working directory, a patterned bitmap file, helpers that read and write a
// surface's pixels, and the two surfaces the copying tests draw between.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "platform/headless/headless.h"
#include "shell/shell.h"
#include "support/file_builders.h"
#include "support/temp_folder.h"

namespace gfx_test {

namespace fs = std::filesystem;

// A picture whose pixels are all different from their neighbours and never 0.
inline uint8_t Pattern(int32_t x, int32_t y) { return uint8_t(1 + (x * 7 + y * 31) % 251); }

// A colour the pattern never makes: the ground the copying tests draw on, so what changed shows.
constexpr uint8_t BACKGROUND = 252;

// The pattern as a bitmap file with grey colours; the rows' padding is 0xEE, which no pixel reads.
inline BitmapFile PatternBitmapFile(int32_t width, int32_t height) {
    BitmapFile file{width, height, Pattern};
    file.padding = 0xEE;
    return file;
}

inline std::vector<uint8_t> PatternBitmap(int32_t width, int32_t height) {
    return PatternBitmapFile(width, height).Build();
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
        fs::create_directories(dir_.path / "bmp");
        dir_.Enter();
    }

    void TearDown() override {
        DDRelease();
        ResetGraphicsGlobals();
    }

    // Writes a file by the game's path for it, inside the private folder.
    void WriteFile(const char* gamePath, const std::vector<uint8_t>& bytes) const {
        dir_.WriteGameFile(gamePath, bytes);
    }

    // The display up at 320x240 (or what the device offers).
    static void StartDisplay() { ASSERT_TRUE(DDInit(DisplayModes)); }

    // Shows what was presented since the last call, as the message loop does.
    static void LetDeviceShow() {
        WinMessage msg;
        while (WinPeekMessage(&msg)) {
        }
    }

    velmora_test::TempFolder dir_{"velmora-graphics"};
};

// A 320x240 destination of one colour and a source surface painted with the pattern, on the display as
// start-up leaves it: the ground of the copying tests, which read back what changed.
class CopyTest : public GraphicsTest {
protected:
    CopyTest(int32_t sourceWidth, int32_t sourceHeight, int32_t colourKey, int32_t sysMemory, uint8_t background)
        : sourceWidth_(sourceWidth),
          sourceHeight_(sourceHeight),
          colourKey_(colourKey),
          sysMemory_(sysMemory),
          background_(background) {}

    void SetUp() override {
        GraphicsTest::SetUp();
        StartDisplay();
        ASSERT_TRUE(DDCreateSurface(&dest_, 320, 240, 0, 0));
        ASSERT_TRUE(DDCreateSurface(&source_, sourceWidth_, sourceHeight_, colourKey_, sysMemory_));
        Paint(source_.surface, Pattern);
        DDFillRect(&dest_, 0, 0, 320, 240, background_);
    }
    void TearDown() override {
        DDReleaseSurface(&dest_);
        DDReleaseSurface(&source_);
        GraphicsTest::TearDown();
    }

    GfxSurface dest_{};
    GfxSurface source_{};

private:
    int32_t sourceWidth_;
    int32_t sourceHeight_;
    int32_t colourKey_;
    int32_t sysMemory_;
    uint8_t background_;
};

}  // namespace gfx_test
