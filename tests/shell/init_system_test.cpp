// Start-up with the real game data: the display mode chosen from Setting.ini and the display, and the
// state start-up leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "support/game_dir.h"

namespace {

using velmora_test::GameFolder;

class StartUp : public ::testing::Test {
protected:
    void SetUp() override {
        VELMORA_REQUIRE_GAME_DATA();
        velmora_test::ResetGlobals();
    }
    // Both tests also release the system themselves, so this is normally a second ReleaseSystem
    // over a released state. It does the real work when an ASSERT leaves a test early.
    void TearDown() override {
        ReleaseSystem();
        velmora_test::ResetGlobals();  // DisplayModes back to 320 for the next test
    }
};

// One row of the table: setting, offer320 and hz are arranged before InitSystem, width and noFlip
// are expected after it.
struct ModeCase {
    const char* name;
    std::optional<SettingFile> setting;  // Setting.ini, when there is one
    bool offer320;
    uint32_t hz;
    int32_t width;  // the display mode that results
    // In the rows below it is 0 just where the 320 mode meets 85 Hz; 60 Hz or the 640 mode gives
    // 1.
    int32_t noFlip;
};

TEST_F(StartUp, ChoosesTheDisplayModeFromTheSettingAndTheDisplay) {
    // What follows the digit matters: "1" with a line end selects 640, while the same "1" at the
    // very end of the file counts as no value and leaves 320.
    const ModeCase cases[] = {
        {"no settings file", std::nullopt, true, 60, 320, 1},
        {"zero at 85 Hz", SettingFile{"0", "\r\n"}, true, 85, 320, 0},
        {"one selects the doubled screen", SettingFile{"1", "\r\n"}, true, 85, 640, 1},
        {"minus three is non-zero", SettingFile{"-3"}, true, 60, 640, 1},
        {"letters read as zero", SettingFile{"big"}, true, 85, 320, 0},
        {"a file ending on its digit gives no value", SettingFile{"1", ""}, true, 85, 320, 0},
        {"a display without 320x240", std::nullopt, false, 85, 640, 1},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from reset globals, so a mode chosen by the row before cannot decide
        // this one.
        velmora_test::ResetGlobals();
        GameFolder folder(true);
        if (c.setting) {
            c.setting->WriteTo(folder.temp.path);
        }
        // The display's modes and rate have to be set before InitSystem, which chooses by them.
        HeadlessOfferModes(c.offer320, true);
        HeadlessSetRefreshRate(c.hz, true);
        ASSERT_TRUE(InitSystem());
        EXPECT_EQ(PrimarySurface.width, c.width);
        EXPECT_EQ(BackBuffer.width, c.width);
        EXPECT_EQ(NoFlip, c.noFlip);
        EXPECT_TRUE(HeadlessMessageBoxes().empty());
        ReleaseSystem();
    }
}

TEST_F(StartUp, LeavesEverythingReadyForTheFirstFrame) {
    GameFolder folder(true);
    // Set before InitSystem, so that the seed can be compared with an exact number.
    HeadlessSetClock(123456);
    ASSERT_TRUE(InitSystem());

    EXPECT_EQ(RandState, 123456u) << "the generator is seeded with the clock";
    EXPECT_EQ(std::memcmp(WorkPalette, BasePalette, sizeof(WorkPalette)), 0);
    const std::vector<std::string>& lines = HeadlessDebugLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "DDLoadPaletteFromFile成功"), lines.end());

    const std::vector<uint8_t> pixels = velmora_test::SurfacePixels(BackBuffer);
    ASSERT_EQ(pixels.size(), size_t(BackBuffer.width) * size_t(BackBuffer.height));
    int notSix = 0;
    // Only the top left 320x240 is checked, but rows are stepped by the buffer's real width: in a
    // 640 wide buffer, pixel (5, 2) is at 2 * 640 + 5 = 1285.
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            notSix += pixels[size_t(y) * size_t(BackBuffer.width) + size_t(x)] != 6;
        }
    }
    EXPECT_EQ(notSix, 0) << "the logical screen starts as index 6";

    SceneNo = 2;  // a frame without a scene: no palette upload, the display shows the loaded palette
    ASSERT_TRUE(UpdateFrame());
    velmora_test::PumpMessages();
    const HeadlessFrame& shown = HeadlessLastFrame();
    int wrongColours = 0;
    for (int i = 0; i < 256; ++i) {
        wrongColours += shown.palette[i].red != BasePalette[i].red || shown.palette[i].green != BasePalette[i].green ||
                        shown.palette[i].blue != BasePalette[i].blue;
    }
    EXPECT_EQ(wrongColours, 0);

    EXPECT_NE(BitmapSurfaces[SLOT_LETTERS].surface, nullptr);
    // Start-up fills the letters' slot alone. Counting from 1 passes over it, which relies on
    // SLOT_LETTERS being slot 0.
    for (int slot = 1; slot < BITMAP_SLOTS; ++slot) {
        EXPECT_EQ(BitmapSurfaces[slot].surface, nullptr) << "slot " << slot;
    }
    for (int id = 0; id < SOUND_COUNT; ++id) {
        EXPECT_NE(SoundGroups[id].buffers, nullptr) << "sound " << id;
    }
    EXPECT_EQ(PadState.JoyMaskA, 1);
    EXPECT_EQ(PadState.JoyMaskB, 2);

    // Released here and not left to TearDown, so that the cleared pointers can be checked. The
    // message boxes are looked at last and so cover both start-up and release.
    ReleaseSystem();
    EXPECT_EQ(DDObject, nullptr);
    EXPECT_EQ(DSObject, nullptr);
    EXPECT_EQ(PrimarySurface.surface, nullptr);
    EXPECT_EQ(BitmapSurfaces[SLOT_LETTERS].surface, nullptr);
    EXPECT_TRUE(HeadlessMessageBoxes().empty()) << "nothing was left referenced";
}

}  // namespace
