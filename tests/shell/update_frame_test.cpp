// The frame step: how the finished frame reaches the display, the palette upload, and a failing scene.
#include <gtest/gtest.h>

#include "support/game_dir.h"
#include "support/shown_frame.h"

namespace {

using velmora_test::Frame;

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

// How each display and refresh rate presents is the graphics tests' to show; here, that the frame step
// hands the finished frame to the display, whichever way it goes.
TEST_F(FrameStep, PresentsTheFinishedFrame) {
    for (const uint32_t hz : {85u, 60u}) {  // a flip, then a copy
        SCOPED_TRACE(testing::Message() << hz << " Hz");
        velmora_test::ResetGlobals();
        SceneNo = 2;
        HeadlessSetRefreshRate(hz, true);
        ASSERT_TRUE(DDInit(DisplayModes));
        DDChoosePresentation();

        DrawPattern();
        const uint64_t before = HeadlessLastFrame().presented;
        ASSERT_TRUE(Frame());
        const HeadlessFrame& shown = HeadlessLastFrame();
        EXPECT_EQ(shown.presented, before + 1);
        ASSERT_EQ(shown.width, 320);
        EXPECT_EQ(velmora_test::PixelsUnlike(shown, Pattern), 0);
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
