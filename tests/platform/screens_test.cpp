// The place for the port's own screens: one drawn over the picture the device shows but never into the
// game's frame or its screenshots, given the keys while open (none reaches the game, the layer's own
// still work), and the game standing still meanwhile, as when its window is in the background.
#include <gtest/gtest.h>

#include <vector>

#include "platform/device.h"
#include "platform/headless/headless.h"
#include "platform/port/scaling.h"
#include "platform/port/screens.h"
#include "platform/window.h"
#include "support/png_reader.h"
#include "support/temp_folder.h"
#include "support/window_queue.h"

namespace {

using velmora_test::Drain;

constexpr uint32_t MARK = 0xFF00FFFFu;  // the test screen's colour: no palette entry of the game has it

// A test screen: a 4x4 mark in the picture's corner, and it takes the down arrow.
struct Seen {
    int draws = 0;
    std::vector<RawKey> keys;
};

void DrawMark(uint32_t* pixels, int width, int, const PortPixelFormat&, void* context) {
    ++static_cast<Seen*>(context)->draws;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) pixels[size_t(y) * size_t(width) + size_t(x)] = MARK;
    }
}

bool TakeDown(RawKey key, bool, void* context) {
    static_cast<Seen*>(context)->keys.push_back(key);
    return key == RAW_DOWN;
}

class PortScreens : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        HeadlessKeepPictures(true);
        HeadlessOfferFiles(true);
        for (int i = 0; i < 256; ++i) palette_[i] = PalEntry{uint8_t(i), uint8_t(i), 0, 0};
        frame_.assign(320 * 240, 7);
        PortPresent(frame_.data(), 320, 240, 320, palette_, true);
        Drain();
    }
    void TearDown() override { HeadlessReset(); }

    uint32_t Corner() const { return HeadlessShownPicture().pixels.at(0); }

    std::vector<uint8_t> frame_;
    PalEntry palette_[256];
    Seen seen_;
};

TEST_F(PortScreens, TheScreenIsDrawnOverTheDevicesPictureOnly) {
    const uint32_t game = Corner();
    PortScreenOpen(PortScreen{DrawMark, TakeDown, &seen_});
    EXPECT_TRUE(PortScreenShown());
    EXPECT_EQ(Corner(), MARK) << "shown at once, over the game's last picture";
    EXPECT_EQ(HeadlessShownPicture().pixels.at(4), game) << "the rest is the game's";
    EXPECT_EQ(HeadlessLastFrame().pixels[0], 7) << "the game's own frame is untouched";

    // A picture the game shows meanwhile (a repaint) still has the screen over it.
    PortPresent(frame_.data(), 320, 240, 320, palette_, false);
    EXPECT_EQ(Corner(), MARK);
    const int draws = seen_.draws;
    PortScreenRedraw();
    EXPECT_EQ(seen_.draws, draws + 1);

    // Screenshots are of the game's picture alone.
    PortKeyDown(RAW_F12, false, 0);
    ASSERT_EQ(HeadlessOfferedFiles().size(), 1u);
    const PngRead png = ReadPng(HeadlessOfferedFiles()[0].bytes);
    ASSERT_EQ(png.error, "");
    EXPECT_EQ(png.pixels, frame_);

    PortScreenClose();
    EXPECT_FALSE(PortScreenShown());
    EXPECT_EQ(Corner(), game) << "closed: the game's picture again";
}

TEST_F(PortScreens, WhileOpenTheGameStandsStillAndGetsNoKeys) {
    HeadlessSetKey(KEY_LEFT, true);
    ASSERT_TRUE(KeyIsDown(KEY_LEFT));
    PortScreenOpen(PortScreen{DrawMark, TakeDown, &seen_});
    std::vector<WinMessage> got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, MSG_ACTIVATEAPP);
    EXPECT_EQ(got[0].flag, 0);
    EXPECT_FALSE(KeyIsDown(KEY_LEFT)) << "held keys read as up";

    PortKeyDown(RAW_DOWN, false, 0);
    PortKeyDown(RAW_SPACE, false, 0);  // the screen leaves it, and still the game does not get it
    PortKeyDown(RAW_ESCAPE, false, 0);
    PortKeyDown(RAW_F10, false, 0);  // the layer's own key still works
    EXPECT_EQ(seen_.keys, (std::vector<RawKey>{RAW_DOWN, RAW_SPACE, RAW_ESCAPE, RAW_F10}));
    EXPECT_TRUE(ScalingWhole());
    EXPECT_TRUE(PortKeyClaimed(RawKey(RAW_A + 2), 0)) << "every key is the screen's while it is open";
    EXPECT_TRUE(Drain().empty());

    // The window loses the keyboard meanwhile: closing the screen leaves the game standing.
    PortFocus(false);
    PortScreenClose();
    got = Drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].flag, 0);
    PortFocus(true);
    got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].flag, 1) << "in front and no screen: the game runs";
    EXPECT_TRUE(KeyIsDown(KEY_LEFT));
    PortKeyDown(RAW_SPACE, false, 0);
    got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].key, KEY_SPACE);
}

}  // namespace
