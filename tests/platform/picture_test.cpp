// The picture's way through the port layer to the device: where it goes in the output (filling the
// largest 4:3 area, or whole-number scaled), which part changed, and the 32-bit picture itself, made
// from the game's 8-bit frame through its palette in the device's format, drawn whole where it must be.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/device.h"
#include "platform/headless/headless.h"
#include "platform/port/picture.h"
#include "platform/port/scaling.h"
#include "support/index_pattern.h"

namespace {

bool Same(const PortRect& a, const PortRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

TEST(PictureRect, FillOrWholeMultipleCentred) {
    struct Case {
        int w, h;
        bool whole;
        PortRect want;
    };
    const Case cases[] = {
        {1280, 1024, false, {0, 32, 1280, 960}},    // taller than 4:3: bars above and below
        {1920, 1080, false, {240, 0, 1440, 1080}},  // wider: bars left and right
        {640, 480, false, {0, 0, 640, 480}},        // exactly 4:3: no bars
        {3840, 2160, false, {480, 0, 2880, 2160}},  // high-DPI drawable
        {1001, 601, false, {100, 0, 801, 601}},     // odd sizes round the picture down, never past the output
        {0, 0, false, {0, 0, 0, 0}},
        {1920, 1080, true, {320, 60, 1280, 960}},  // x4: 4.5 would fill
        {1280, 1024, true, {0, 32, 1280, 960}},    // x4 fills already
        {1000, 600, true, {180, 60, 640, 480}},    // x2
        {959, 719, true, {159, 119, 640, 480}},    // one pixel short of x3
        {320, 240, true, {0, 0, 320, 240}},
        {300, 200, true, {17, 0, 266, 200}},  // not even x1 fits: the 4:3 area
        {0, 0, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const PortRect r = PortPictureRect(c.w, c.h, c.whole);
        EXPECT_TRUE(Same(r, c.want)) << c.w << "x" << c.h << (c.whole ? " whole" : " fill") << " gave " << r.x << ","
                                     << r.y << " " << r.w << "x" << r.h;
    }
    EXPECT_TRUE(Same(PortFitRect(1920, 1080), PortPictureRect(1920, 1080, false)));
}

// The part of a picture that differs from the one before: the smallest rectangle around every change.
TEST(PictureChangedPart, SmallestRectangleAroundEveryChange) {
    constexpr int WIDTH = 320;
    constexpr int HEIGHT = 240;
    constexpr int PITCH = 328;
    const std::vector<uint8_t> before = velmora_test::IndexPattern(WIDTH, HEIGHT, WIDTH);
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> changed;
        PortRect want;
    };
    const Case cases[] = {
        {"nothing", {}, {0, 0, 0, 0}},
        {"one pixel", {{17, 9}}, {17, 9, 1, 1}},
        {"the corners", {{0, 0}, {319, 239}}, {0, 0, 320, 240}},
        {"two pixels far apart on different rows", {{300, 10}, {5, 200}}, {5, 10, 296, 191}},
        {"the first and last of one row", {{0, 120}, {319, 120}}, {0, 120, 320, 1}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> now(static_cast<size_t>(PITCH) * HEIGHT, 0xEE);
        for (int y = 0; y < HEIGHT; ++y) {
            std::copy_n(before.begin() + static_cast<ptrdiff_t>(y) * WIDTH, WIDTH,
                        now.begin() + static_cast<ptrdiff_t>(y) * PITCH);
        }
        for (const std::pair<int, int>& p : c.changed) {
            now[static_cast<size_t>(p.second) * PITCH + size_t(p.first)] ^= 0x5A;
        }
        const PortRect r = PortChangedPart(now.data(), before.data(), WIDTH, HEIGHT, PITCH);
        EXPECT_TRUE(Same(r, c.want)) << c.what << ": " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

// Rows are compared a word at a time: a change in a row's last few pixels (after its last whole word),
// in the word before them, or in both at once, is found as in a row of whole words.
TEST(PictureChangedPart, RowsOfNoWholeNumberOfWords) {
    constexpr int WIDTH = 21;
    constexpr int HEIGHT = 3;
    const std::vector<uint8_t> before = velmora_test::IndexPattern(WIDTH, HEIGHT, WIDTH);
    const struct {
        std::vector<int> columns;
        PortRect want;
    } cases[] = {
        {{20}, {20, 1, 1, 1}},  {{16}, {16, 1, 1, 1}},    {{15}, {15, 1, 1, 1}},
        {{7, 8}, {7, 1, 2, 1}}, {{0, 20}, {0, 1, 21, 1}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> now = before;
        for (int x : c.columns) now[WIDTH + size_t(x)] ^= 0x5A;
        const PortRect r = PortChangedPart(now.data(), before.data(), WIDTH, HEIGHT, WIDTH);
        EXPECT_TRUE(Same(r, c.want)) << "column " << c.columns[0] << ": " << r.x << "," << r.y << " " << r.w << "x"
                                     << r.h;
    }
}

class PictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        HeadlessKeepPictures(true);
        for (int i = 0; i < 256; ++i) palette_[i] = PalEntry{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 0};
    }
    void TearDown() override { HeadlessReset(); }

    // The device's pixel for a palette entry: red in the lowest byte, alpha set.
    uint32_t Pixel(uint8_t index) const {
        const PalEntry& e = palette_[index];
        return 0xFF000000u | uint32_t(e.blue) << 16 | uint32_t(e.green) << 8 | e.red;
    }

    PalEntry palette_[256];
};

TEST_F(PictureTest, TheFrameReachesTheDeviceThroughItsPaletteOnceAndOnlyWhatChanged) {
    const int pitch = 328;
    std::vector<uint8_t> frame = velmora_test::IndexPattern(320, 240, pitch);
    PortPresent(frame.data(), 320, 240, pitch, palette_, true);
    const HeadlessPicture& shown = HeadlessShownPicture();
    ASSERT_EQ(shown.width, 320);
    ASSERT_EQ(shown.pixels.size(), 320u * 240u);
    EXPECT_TRUE(shown.whole) << "the first picture is new all over";
    int wrong = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            wrong += shown.pixels[size_t(y) * 320 + size_t(x)] != Pixel(frame[size_t(y) * pitch + size_t(x)]);
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(Same(shown.place, PortRect{0, 0, 640, 480})) << "the memory device's 640x480 output";
    EXPECT_EQ(HeadlessLastFrame().pixels[1], frame[1]) << "the game's 8-bit frame is kept beside it";

    // A few pixels change: the device hears of that part only, and the picture holds them.
    frame[size_t(10) * pitch + 20] ^= 0x55;
    frame[size_t(30) * pitch + 5] ^= 0x55;
    PortPresent(frame.data(), 320, 240, pitch, palette_, true);
    EXPECT_FALSE(shown.whole);
    EXPECT_TRUE(Same(shown.changed, PortRect{5, 10, 16, 21}));
    EXPECT_EQ(shown.pixels[size_t(10) * 320 + 20], Pixel(frame[size_t(10) * pitch + 20]));
    EXPECT_EQ(shown.pixels[size_t(30) * 320 + 5], Pixel(frame[size_t(30) * pitch + 5]));
    PortPresent(frame.data(), 320, 240, pitch, palette_, true);
    EXPECT_EQ(shown.changed.w, 0) << "the same picture again";

    // New colours, a new place (F10 on a 1000x600 output), and a redraw are drawn whole.
    palette_[frame[0]].red ^= 0xFF;
    PortPresent(frame.data(), 320, 240, pitch, palette_, false);
    EXPECT_TRUE(shown.whole);
    EXPECT_EQ(shown.pixels[0], Pixel(frame[0]));
    HeadlessSetOutputSize(1000, 600);
    ScalingSet(true);
    PortRedraw();
    EXPECT_TRUE(shown.whole);
    EXPECT_TRUE(Same(shown.place, PortRect{180, 60, 640, 480}));
    PortPresent(frame.data(), 320, 240, pitch, palette_, true);
    EXPECT_EQ(shown.changed.w, 0) << "the same place again";
}

// The doubled 640x480 display repeats every row; a row the same as the one above is taken from it, and a
// change to one row of a pair, or to both, shows in the picture all the same.
TEST_F(PictureTest, TheDoubledDisplaysRowsAreEachTheirOwn) {
    std::vector<uint8_t> frame(640 * 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) frame[size_t(y) * 640 + size_t(x)] = uint8_t(x / 2 + y / 2 * 3);
    }
    const auto expectShown = [&](const char* what) {
        const HeadlessPicture& shown = HeadlessShownPicture();
        int wrong = 0;
        for (size_t i = 0; i < frame.size(); ++i) wrong += shown.pixels[i] != Pixel(frame[i]);
        EXPECT_EQ(wrong, 0) << what;
    };
    PortPresent(frame.data(), 640, 480, 640, palette_, true);
    expectShown("the first frame");
    frame[size_t(101) * 640 + 300] ^= 0x33;  // the second row of a pair only
    PortPresent(frame.data(), 640, 480, 640, palette_, true);
    expectShown("one row of a pair changed");
    for (int x = 0; x < 640; ++x) {
        frame[size_t(200) * 640 + size_t(x)] ^= 0x0F;
        frame[size_t(201) * 640 + size_t(x)] ^= 0x0F;
    }
    frame[size_t(101) * 640 + 300] ^= 0x33;  // and back
    PortPresent(frame.data(), 640, 480, 640, palette_, true);
    expectShown("a pair changed, and the first again");
}

TEST_F(PictureTest, AfterTheDisplayClosedNothingIsShownUntilTheNextFrame) {
    const std::vector<uint8_t> frame = velmora_test::IndexPattern(640, 480, 640);
    PortPresent(frame.data(), 640, 480, 640, palette_, true);
    ASSERT_FALSE(HeadlessShownPicture().pixels.empty());
    PortDisplayClosed();
    PortRedraw();
    EXPECT_TRUE(HeadlessShownPicture().pixels.empty()) << "a redraw after the display closed shows black";
    EXPECT_EQ(HeadlessLastFrame().width, 640) << "what was shown last stays on record";
}

}  // namespace
