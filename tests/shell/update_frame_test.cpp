// The frame step: how the finished frame reaches the display, the palette upload, and a failing scene.
#include <gtest/gtest.h>

#include "support/game_dir.h"

namespace {

using velmora_test::Frame;
using velmora_test::SurfacePixels;

class FrameStep : public ::testing::Test {
protected:
    void SetUp() override {
        velmora_test::ResetGlobals();
        SceneNo = 2;  // no scene step
    }
    void TearDown() override { velmora_test::ReleaseEverything(); }

    // A picture that tells every logical pixel apart from its neighbours.
    static uint8_t Pattern(int x, int y) { return uint8_t(1 + (x * 7 + y * 13) % 250); }

    void DrawPattern() {
        DispLockInfo info{};
        ASSERT_TRUE(DispLock(BackBuffer.surface, &info));
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                info.pixels[y * info.pitch + x] = Pattern(x, y);
            }
        }
        DispUnlock(BackBuffer.surface);
    }
};

struct PresentCase {
    const char* name;
    bool offer320;
    uint32_t hz;
    bool hzReadable;
    int32_t noFlip;   // what start-up decides
    int shownWidth;
    bool flips;       // the chain turns: the back buffer then names another surface
};

TEST_F(FrameStep, PresentsByTheDisplayAndTheRefreshRate) {
    const PresentCase cases[] = {
        {"320 at 85 Hz flips", true, 85, true, 0, 320, true},
        {"320 at 82 Hz flips", true, 82, true, 0, 320, true},
        {"320 at 60 Hz copies", true, 60, true, 1, 320, false},
        {"320 with an unreadable rate copies", true, 85, false, 1, 320, false},
        {"640 doubles whatever the rate", false, 85, true, 1, 640, false},
    };
    for (const PresentCase& c : cases) {
        SCOPED_TRACE(c.name);
        velmora_test::ResetGlobals();
        SceneNo = 2;
        HeadlessOfferModes(c.offer320, true);
        HeadlessSetRefreshRate(c.hz, c.hzReadable);
        ASSERT_TRUE(DDInit(DisplayModes));
        DDChoosePresentation();
        EXPECT_EQ(NoFlip, c.noFlip);

        DrawPattern();
        const uint64_t before = HeadlessLastFrame().presented;
        ASSERT_TRUE(Frame());
        const HeadlessFrame& shown = HeadlessLastFrame();
        EXPECT_EQ(shown.presented, before + 1);
        ASSERT_EQ(shown.width, c.shownWidth);
        const int scale = c.shownWidth / 320;
        int wrong = 0;
        for (int y = 0; y < 240 * scale; ++y) {
            for (int x = 0; x < 320 * scale; ++x) {
                wrong += shown.pixels[size_t(y) * size_t(shown.width) + size_t(x)] != Pattern(x / scale, y / scale);
            }
        }
        EXPECT_EQ(wrong, 0);

        // A copy leaves the picture in the back buffer; a flip hands the game the next surface.
        const std::vector<uint8_t> back = SurfacePixels(BackBuffer);
        ASSERT_GE(back.size(), size_t(320 * 240));
        const bool kept = back[0] == Pattern(0, 0) && back[size_t(BackBuffer.width) * 100 + 100] == Pattern(100, 100);
        EXPECT_EQ(kept, !c.flips);
        DDRelease();
    }
}

TEST_F(FrameStep, UploadsTheFadedEntriesOnlyWhileAsked) {
    ASSERT_TRUE(DDInit(DisplayModes));
    ASSERT_TRUE(Frame());
    PalEntry start[256];
    std::copy(std::begin(HeadlessLastFrame().palette), std::end(HeadlessLastFrame().palette), start);

    for (int i = 0; i < 256; ++i) {
        WorkPalette[i] = {uint8_t(255 - i), uint8_t(i / 2), uint8_t(i ^ 0x55), 0};
    }
    PaletteUpdate = false;
    ASSERT_TRUE(Frame());
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(HeadlessLastFrame().palette[i].red, start[i].red) << "entry " << i;
    }

    PaletteUpdate = true;
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_TRUE(Frame());
        const HeadlessFrame& shown = HeadlessLastFrame();
        for (int i = 0; i < 256; ++i) {
            const PalEntry want = i < 217 ? WorkPalette[i] : start[i];
            EXPECT_EQ(shown.palette[i].red, want.red) << "entry " << i;
            EXPECT_EQ(shown.palette[i].green, want.green) << "entry " << i;
            EXPECT_EQ(shown.palette[i].blue, want.blue) << "entry " << i;
        }
        // The flag belongs to the scenes: the frame leaves it on.
        EXPECT_TRUE(PaletteUpdate);
    }
}

TEST_F(FrameStep, FailingSceneSetUpEndsTheFrameUnshown) {
    // An empty folder: the title's pictures are missing, so its set-up fails.
    velmora_test::GameFolder folder(false);
    ASSERT_TRUE(DDInit(DisplayModes));
    ASSERT_TRUE(Frame());
    const uint64_t shown = HeadlessLastFrame().presented;
    SceneNo = 0;
    EXPECT_FALSE(Frame());
    EXPECT_EQ(HeadlessLastFrame().presented, shown);
    EXPECT_EQ(TitleState, 0);
}

}  // namespace
