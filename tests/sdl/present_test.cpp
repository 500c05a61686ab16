// The frame on the screen: palette indices through the palette, nearest-scaled into the largest 4:3
// area of the window, black bars around it. Read back from the renderer after each present.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>
#include "sdl_fixture.h"

namespace {

// Every entry a different colour and none black, so the bars and the picture cannot be confused.
void MakePalette(PalEntry palette[256], int shift) {
    for (int i = 0; i < 256; ++i) {
        const int k = (i + shift) & 255;
        palette[i] = PalEntry{static_cast<uint8_t>(k), static_cast<uint8_t>(255 - k),
                              static_cast<uint8_t>((k * 37) & 255), 0};
    }
}

std::vector<uint8_t> MakePattern(int width, int height, int pitch) {
    std::vector<uint8_t> pixels(static_cast<size_t>(pitch) * height, 0xEE);  // row padding: never shown
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels[static_cast<size_t>(y) * pitch + x] = static_cast<uint8_t>(x * 3 + y * 5);
        }
    }
    return pixels;
}

uint32_t Rgb(const PalEntry& e) {
    return (static_cast<uint32_t>(e.red) << 16) | (static_cast<uint32_t>(e.green) << 8) | e.blue;
}

// Waits until the renderer's output has the size the window was given (the X server answers
// asynchronously).
::testing::AssertionResult OutputBecomes(int width, int height) {
    int w = 0;
    int h = 0;
    for (int i = 0; i < 500; ++i) {
        DevPumpEvents(false);
        SDL_GetRendererOutputSize(SDL_GetRenderer(SdlMainWindow), &w, &h);
        if (w == width && h == height) {
            return ::testing::AssertionSuccess();
        }
        SDL_Delay(10);
    }
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSize(SdlMainWindow, &ww, &wh);
    return ::testing::AssertionFailure() << "output stayed " << w << "x" << h << ", window " << ww << "x" << wh
                                         << ", flags " << std::hex << SDL_GetWindowFlags(SdlMainWindow);
}

// Checks the whole output: black outside `area`, and inside it every logical pixel, sampled at its
// centre, in its palette colour.
void ExpectShown(const SDL_Rect& area, const std::vector<uint8_t>& pixels, int width, int height, int pitch,
                 const PalEntry palette[256]) {
    SDL_Renderer* renderer = SDL_GetRenderer(SdlMainWindow);
    ASSERT_NE(renderer, nullptr);
    int outW = 0;
    int outH = 0;
    ASSERT_EQ(SDL_GetRendererOutputSize(renderer, &outW, &outH), 0);
    std::vector<uint32_t> shot(static_cast<size_t>(outW) * outH);
    ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot.data(), outW * 4), 0)
        << SDL_GetError();
    auto at = [&](int x, int y) { return shot[static_cast<size_t>(y) * outW + x] & 0xFFFFFFu; };

    int wrongBar = 0;
    int blackInside = 0;
    for (int y = 0; y < outH; ++y) {
        for (int x = 0; x < outW; ++x) {
            const bool inside = x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
            if (inside && at(x, y) == 0) {
                ++blackInside;
            } else if (!inside && at(x, y) != 0) {
                ++wrongBar;
            }
        }
    }
    EXPECT_EQ(wrongBar, 0) << "non-black pixels outside the 4:3 area";
    EXPECT_EQ(blackInside, 0) << "black pixels inside the 4:3 area";

    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int sx = area.x + static_cast<int>((x + 0.5) * area.w / width);
            const int sy = area.y + static_cast<int>((y + 0.5) * area.h / height);
            const uint32_t want = Rgb(palette[pixels[static_cast<size_t>(y) * pitch + x]]);
            if (at(sx, sy) != want && ++wrong <= 5) {
                ADD_FAILURE() << "logical pixel (" << x << "," << y << ") shows " << std::hex << at(sx, sy)
                              << " instead of " << want;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

struct PresentCase {
    int width;
    int height;
    bool windowed;   // false: full screen on the 1280x1024 test screen
    SDL_Rect area;   // where the picture must land
};

void PrintTo(const PresentCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << (c.windowed ? " windowed" : " full screen");
}

class PresentTest : public SdlWindowTest, public ::testing::WithParamInterface<PresentCase> {};

TEST_P(PresentTest, PictureFillsTheLargest4by3AreaWithBlackBars) {
    const PresentCase& c = GetParam();
    ASSERT_TRUE(DevDisplayOpen());
    ASSERT_TRUE(DevDisplayMode(c.width, c.height, 8));
    if (c.windowed) {
        SdlToggleFullscreen();
        ASSERT_FALSE(SdlFullscreen());
        SDL_SetWindowSize(SdlMainWindow, 1000, 600);
        ASSERT_TRUE(OutputBecomes(1000, 600));
    } else {
        ASSERT_TRUE(OutputBecomes(1280, 1024)) << "the test screen is 1280x1024";
    }
    const int pitch = c.width + 12;  // a surface's rows may be longer than its width
    const std::vector<uint8_t> pixels = MakePattern(c.width, c.height, pitch);
    PalEntry palette[256];
    MakePalette(palette, 0);
    DevPresent(pixels.data(), c.width, c.height, pitch, palette, true);
    ExpectShown(c.area, pixels, c.width, c.height, pitch, palette);

    // The palette alone changes, in place in the same array: every pixel takes its new colour.
    MakePalette(palette, 101);
    DevPresent(pixels.data(), c.width, c.height, pitch, palette, false);
    ExpectShown(c.area, pixels, c.width, c.height, pitch, palette);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PresentTest,
    ::testing::Values(PresentCase{320, 240, false, SDL_Rect{0, 32, 1280, 960}},
                      PresentCase{640, 480, false, SDL_Rect{0, 32, 1280, 960}},
                      PresentCase{320, 240, true, SDL_Rect{100, 0, 800, 600}},
                      PresentCase{640, 480, true, SDL_Rect{100, 0, 800, 600}}),
    [](const ::testing::TestParamInfo<PresentCase>& info) {
        return std::to_string(info.param.width) + (info.param.windowed ? "Windowed" : "FullScreen");
    });

// A window resized while the game shows nothing new (paused behind a dialog, or inactive): the picture
// already shown is fitted to the new shape at once, still 4:3 with bars, from the resize alone.
TEST_F(SdlWindowTest, ResizeRefitsTheShownPicture) {
    ASSERT_TRUE(DevDisplayOpen());
    ASSERT_TRUE(DevDisplayMode(320, 240, 8));
    SdlToggleFullscreen();
    ASSERT_TRUE(OutputBecomes(960, 720));
    const std::vector<uint8_t> pixels = MakePattern(320, 240, 320);
    PalEntry palette[256];
    MakePalette(palette, 7);
    DevPresent(pixels.data(), 320, 240, 320, palette, true);
    ExpectShown(SDL_Rect{0, 0, 960, 720}, pixels, 320, 240, 320, palette);

    struct Case {
        int w, h;
        SDL_Rect area;
    };
    const Case cases[] = {{1000, 500, {167, 0, 666, 500}},   // wide: bars left and right
                          {400, 700, {0, 200, 400, 300}},    // tall: bars above and below
                          {640, 480, {0, 0, 640, 480}}};
    for (const Case& c : cases) {
        SDL_SetWindowSize(SdlMainWindow, c.w, c.h);
        ASSERT_TRUE(OutputBecomes(c.w, c.h)) << c.w << "x" << c.h;
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        ExpectShown(c.area, pixels, 320, 240, 320, palette);
    }
}

TEST(SdlFitRect, LargestCentred4by3Area) {
    struct Case {
        int w, h;
        SDL_Rect want;
    };
    const Case cases[] = {
        {1280, 1024, {0, 32, 1280, 960}},   // taller than 4:3: bars above and below
        {1920, 1080, {240, 0, 1440, 1080}}, // wider: bars left and right
        {640, 480, {0, 0, 640, 480}},       // exactly 4:3: no bars
        {3840, 2160, {480, 0, 2880, 2160}}, // high-DPI drawable
        {1001, 601, {100, 0, 801, 601}},    // odd sizes round the picture down, never past the output
        {0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const SDL_Rect r = SdlFitRect(c.w, c.h);
        EXPECT_TRUE(r.x == c.want.x && r.y == c.want.y && r.w == c.want.w && r.h == c.want.h)
            << c.w << "x" << c.h << " gave " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

TEST(SdlDisplayModes, OnlyTheTwoEightBitModesAreOffered) {
    struct Case {
        int w, h, bpp;
        bool offered;
    };
    const Case cases[] = {{320, 240, 8, true},  {640, 480, 8, true},   {319, 240, 8, false},
                          {320, 240, 16, false}, {640, 480, 32, false}, {800, 600, 8, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(DevDisplayMode(c.w, c.h, c.bpp), c.offered) << c.w << "x" << c.h << "x" << c.bpp;
    }
}

}  // namespace
