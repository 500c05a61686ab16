// The frame on the screen: palette indices through the palette (the port layer's conversion), nearest-
// scaled into the largest 4:3 area of the window (or, by the player's choice, the largest whole multiple
// of 320x240), black around it. Both ways of presenting (a texture the renderer scales, and our own
// scaling into the window's surface) are checked against what the X server shows in the window after
// each present.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>
#include "platform/port/scaling.h"
#include "platform/sdl/sdl_present.h"
#include "sdl_fixture.h"
#include "support/index_pattern.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "x11_readback.h"

namespace {

const char* PathName(SdlPresentPath path) { return path == SDL_PRESENT_SURFACE ? "surface" : "texture"; }

// Every entry a different colour and none black, so the bars and the picture cannot be confused.
void MakePalette(PalEntry palette[256], int shift) {
    for (int i = 0; i < 256; ++i) {
        const int k = (i + shift) & 255;
        palette[i] =
            PalEntry{static_cast<uint8_t>(k), static_cast<uint8_t>(255 - k), static_cast<uint8_t>((k * 37) & 255), 0};
    }
}

uint32_t Rgb(const PalEntry& e) {
    return (static_cast<uint32_t>(e.red) << 16) | (static_cast<uint32_t>(e.green) << 8) | e.blue;
}

// Waits until the window has the size it was given (the X server answers asynchronously).
::testing::AssertionResult WindowBecomes(int width, int height) {
    int w = 0;
    int h = 0;
    ::testing::AssertionResult done = velmora_test::WaitUntil(
        [&] {
            DevPumpEvents(false);
            SDL_GetWindowSize(SdlMainWindow, &w, &h);
            return w == width && h == height;
        },
        "the window to become " + std::to_string(width) + "x" + std::to_string(height));
    if (!done) {
        done << ": it stayed " << w << "x" << h << ", flags " << std::hex << SDL_GetWindowFlags(SdlMainWindow);
    }
    return done;
}

// Checks the whole window as the X server shows it: black outside `area`, and inside it every logical
// pixel, sampled at its centre, in its palette colour.
void ExpectShown(const SDL_Rect& area, const std::vector<uint8_t>& pixels, int width, int height, int pitch,
                 const PalEntry palette[256]) {
    std::vector<uint32_t> shot;
    int outW = 0;
    int outH = 0;
    ASSERT_TRUE(X11ReadWindow(SdlMainWindow, &shot, &outW, &outH));
    auto at = [&](int x, int y) { return shot[static_cast<size_t>(y) * outW + x]; };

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
    EXPECT_EQ(wrongBar, 0) << "non-black pixels outside the picture's area";
    EXPECT_EQ(blackInside, 0) << "black pixels inside the picture's area";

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

// A window whose display presents the given way (forced as a player would force it), in a folder
// without user_data/, so no scaling choice is read or kept.
class PresentPathTest : public SdlWindowTest {
protected:
    PresentPathTest() : folder_("velmora-sdl-present", false) {}

    void OpenDisplay(SdlPresentPath path) {
        setenv("VELMORA_PRESENT", PathName(path), 1);
        ASSERT_TRUE(DevDisplayOpen());
        unsetenv("VELMORA_PRESENT");
        ASSERT_EQ(SdlPresentPathInUse(), path);
    }
    // The window 1000x600, out of full screen.
    static void Windowed() {
        SdlToggleFullscreen();
        ASSERT_FALSE(SdlFullscreen());
        SDL_SetWindowSize(SdlMainWindow, 1000, 600);
        ASSERT_TRUE(WindowBecomes(1000, 600));
    }

private:
    velmora_test::WorkingFolder folder_;
};

struct PresentCase {
    SdlPresentPath path;
    int width;
    int height;
    bool windowed;  // false: full screen on the 1280x1024 test screen
    SDL_Rect area;  // where the picture must land
};

void PrintTo(const PresentCase& c, std::ostream* os) {
    *os << PathName(c.path) << " " << c.width << "x" << c.height << (c.windowed ? " windowed" : " full screen");
}

class PresentTest : public PresentPathTest, public ::testing::WithParamInterface<PresentCase> {};

TEST_P(PresentTest, PictureFillsTheLargest4by3AreaWithBlackBars) {
    const PresentCase& c = GetParam();
    OpenDisplay(c.path);
    ASSERT_TRUE(DevDisplayMode(c.width, c.height, 8));
    if (c.windowed) {
        Windowed();
    } else {
        ASSERT_TRUE(WindowBecomes(1280, 1024)) << "the test screen is 1280x1024";
    }
    const int pitch = c.width + 12;  // a surface's rows may be longer than its width
    const std::vector<uint8_t> pixels = velmora_test::IndexPattern(c.width, c.height, pitch);
    PalEntry palette[256];
    MakePalette(palette, 0);
    PortPresent(pixels.data(), c.width, c.height, pitch, palette, true);
    ExpectShown(c.area, pixels, c.width, c.height, pitch, palette);

    // The palette alone changes, in place in the same array: every pixel takes its new colour.
    MakePalette(palette, 101);
    PortPresent(pixels.data(), c.width, c.height, pitch, palette, false);
    ExpectShown(c.area, pixels, c.width, c.height, pitch, palette);
}

std::vector<PresentCase> PresentCases() {
    std::vector<PresentCase> cases;
    for (SdlPresentPath path : {SDL_PRESENT_SURFACE, SDL_PRESENT_TEXTURE}) {
        cases.push_back({path, 320, 240, false, SDL_Rect{0, 32, 1280, 960}});
        cases.push_back({path, 640, 480, false, SDL_Rect{0, 32, 1280, 960}});
        cases.push_back({path, 320, 240, true, SDL_Rect{100, 0, 800, 600}});
        cases.push_back({path, 640, 480, true, SDL_Rect{100, 0, 800, 600}});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Modes, PresentTest, ::testing::ValuesIn(PresentCases()),
                         [](const ::testing::TestParamInfo<PresentCase>& info) {
                             return std::string(PathName(info.param.path)) + std::to_string(info.param.width) +
                                    (info.param.windowed ? "Windowed" : "FullScreen");
                         });

class EachPathPresentTest : public PresentPathTest, public ::testing::WithParamInterface<SdlPresentPath> {};

// A window resized while the game shows nothing new (paused behind a dialog, or inactive): the picture
// already shown is fitted to the new shape at once, still 4:3 with bars, from the resize alone.
TEST_P(EachPathPresentTest, ResizeRefitsTheShownPicture) {
    OpenDisplay(GetParam());
    ASSERT_TRUE(DevDisplayMode(320, 240, 8));
    SdlToggleFullscreen();
    ASSERT_TRUE(WindowBecomes(960, 720));
    const std::vector<uint8_t> pixels = velmora_test::IndexPattern(320, 240, 320);
    PalEntry palette[256];
    MakePalette(palette, 7);
    PortPresent(pixels.data(), 320, 240, 320, palette, true);
    ExpectShown(SDL_Rect{0, 0, 960, 720}, pixels, 320, 240, 320, palette);

    struct Case {
        int w, h;
        SDL_Rect area;
    };
    const Case cases[] = {{1000, 500, {167, 0, 666, 500}},  // wide: bars left and right
                          {400, 700, {0, 200, 400, 300}},   // tall: bars above and below
                          {640, 480, {0, 0, 640, 480}}};
    for (const Case& c : cases) {
        SDL_SetWindowSize(SdlMainWindow, c.w, c.h);
        ASSERT_TRUE(WindowBecomes(c.w, c.h)) << c.w << "x" << c.h;
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        ExpectShown(c.area, pixels, 320, 240, 320, palette);
    }
}

// F10 switches to whole-number scaling and back: every game pixel the same size (here 2x2, the largest
// that fits 1000x600), black all round; both modes show the same game pixels.
TEST_P(EachPathPresentTest, F10SwitchesWholeNumberScaling) {
    OpenDisplay(GetParam());
    ASSERT_FALSE(ScalingWhole()) << "the test folder holds no choice";
    Windowed();
    PalEntry palette[256];
    MakePalette(palette, 3);
    for (int mode : {320, 640}) {
        SCOPED_TRACE(mode);
        const int height = mode * 3 / 4;
        ASSERT_TRUE(DevDisplayMode(mode, height, 8));
        const std::vector<uint8_t> pixels = velmora_test::IndexPattern(mode, height, mode);
        PortPresent(pixels.data(), mode, height, mode, palette, true);
        ExpectShown(SDL_Rect{100, 0, 800, 600}, pixels, mode, height, mode, palette);
        PushKey(SDL_SCANCODE_F10);
        EXPECT_TRUE(OfKind(Drain(), MSG_KEYDOWN).empty()) << "F10 reached the game";
        EXPECT_TRUE(ScalingWhole());
        ExpectShown(SDL_Rect{180, 60, 640, 480}, pixels, mode, height, mode, palette);
        PushKey(SDL_SCANCODE_F10);
        Drain();
        EXPECT_FALSE(ScalingWhole());
        ExpectShown(SDL_Rect{100, 0, 800, 600}, pixels, mode, height, mode, palette);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, EachPathPresentTest, ::testing::Values(SDL_PRESENT_SURFACE, SDL_PRESENT_TEXTURE),
                         [](const ::testing::TestParamInfo<SdlPresentPath>& info) {
                             return std::string(PathName(info.param));
                         });

// Unforced, the display takes our own scaling into the window where OpenGL runs on the processor, as it
// does on this virtual X server; the texture where a graphics card scales.
TEST_F(SdlWindowTest, SoftwareOpenGLPresentsThroughTheWindowSurface) {
    setenv("VELMORA_PRESENT", "neither", 1);  // not understood: the display chooses
    ASSERT_TRUE(DevDisplayOpen());
    unsetenv("VELMORA_PRESENT");
    EXPECT_EQ(SdlPresentPathInUse(), SDL_PRESENT_SURFACE);
    EXPECT_EQ(SDL_GetRenderer(SdlMainWindow), nullptr) << "the probing renderer was left behind";
}

TEST(SdlPresentChoice, SoftwareRasterisersAreToldFromGraphicsCards) {
    struct Case {
        const char* renderer;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa X11 swrast", true},
        {"GDI Generic", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},  // LLVM, but a card
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"virgl", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SdlSoftwareRasteriser(c.renderer), c.software) << (c.renderer ? c.renderer : "(none)");
    }
}

bool Same(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// The scaler against the definition, pixel by pixel: each output pixel shows the source pixel under its
// centre, rows and columns alike, for enlargements by whole and by broken factors and for a reduction.
// Nothing outside the area is written: the row padding of the destination keeps its guard value.
// With a part, only the output pixels whose source pixel lies in it are drawn, and the answer is the
// output rectangle they fill.
TEST(SdlScalePicture, EveryOutputPixelShowsTheSourcePixelUnderItsCentre) {
    struct Case {
        int width, height, destWidth, destHeight;
        SDL_Rect part;     // empty: the whole picture
        bool doubledRows;  // every row twice, as in the 640x480 picture
    };
    const Case cases[] = {{320, 240, 1280, 960, {}, false},
                          {320, 240, 1440, 1080, {}, false},
                          {640, 480, 960, 720, {}, false},
                          {640, 480, 1440, 1080, {}, true},
                          {320, 240, 800, 600, {}, false},
                          {3, 2, 7, 5, {}, false},
                          {4, 4, 2, 3, {}, false},
                          {1, 1, 5, 3, {}, false},
                          {320, 240, 1440, 1080, {80, 40, 160, 160}, false},
                          {640, 480, 1440, 1080, {160, 81, 320, 320}, true},
                          {320, 240, 1440, 1080, {319, 0, 1, 1}, false},
                          {3, 2, 7, 5, {1, 1, 5, 5}, false}};
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010307);
    }
    constexpr uint32_t GUARD = 0xDEADBEEF;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " to " + std::to_string(c.destWidth) +
                     "x" + std::to_string(c.destHeight));
        std::vector<uint8_t> indices = velmora_test::IndexPattern(c.width, c.height, c.width);
        for (int y = 1; c.doubledRows && y < c.height; y += 2) {
            std::copy_n(indices.begin() + static_cast<ptrdiff_t>(y - 1) * c.width, c.width,
                        indices.begin() + static_cast<ptrdiff_t>(y) * c.width);
        }
        std::vector<uint32_t> pixels(indices.size());
        std::transform(indices.begin(), indices.end(), pixels.begin(), [&](uint8_t i) { return colours[i]; });
        const int destStride = c.destWidth + 3;  // in pixels
        std::vector<uint32_t> dest(static_cast<size_t>(destStride) * c.destHeight, GUARD);
        const bool whole = c.part.w == 0;
        const SDL_Rect drawn =
            SdlScalePicture(pixels.data(), c.width, c.height, reinterpret_cast<uint8_t*>(dest.data()), destStride * 4,
                            c.destWidth, c.destHeight, whole ? nullptr : &c.part);
        int wrong = 0;
        SDL_Rect covered{0, 0, 0, 0};
        for (int y = 0; y < c.destHeight; ++y) {
            for (int x = 0; x < destStride; ++x) {
                uint32_t want = GUARD;
                const int sx = (2 * x + 1) * c.width / (2 * c.destWidth);
                const int sy = (2 * y + 1) * c.height / (2 * c.destHeight);
                const SDL_Point source{sx, sy};
                if (x < c.destWidth && (whole || SDL_PointInRect(&source, &c.part))) {
                    want = pixels[static_cast<size_t>(sy) * c.width + sx];
                    const SDL_Rect pixel{x, y, 1, 1};
                    SDL_UnionRect(&covered, &pixel, &covered);
                }
                if (dest[static_cast<size_t>(y) * destStride + x] != want && ++wrong <= 3) {
                    ADD_FAILURE() << "output (" << x << "," << y << ")";
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(Same(drawn, covered))
            << "answered " << drawn.x << "," << drawn.y << " " << drawn.w << "x" << drawn.h << ", drew " << covered.x
            << "," << covered.y << " " << covered.w << "x" << covered.h;
    }
}

}  // namespace
