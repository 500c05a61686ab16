// Recovery from a lost display: nothing happens while the primary is intact; once it is lost, lost
// bitmaps in video memory are reloaded from their files, those in system memory only restored, and the
// whole work palette is sent again; a reload that fails stops the recovery.
#include <filesystem>

#include "gfx_fixture.h"

namespace {

using gfx_test::GraphicsTest;
using gfx_test::Pattern;
using gfx_test::ReadPixels;

constexpr uint8_t SCRIBBLE = 0xF0;

class Restore : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        StartDisplay();
        WriteFile(BitmapTable[SLOT_MAPCHIP].fileName, gfx_test::PatternBitmap(32, 16));
        WriteFile(BitmapTable[SLOT_ENEMY].fileName, gfx_test::PatternBitmap(32, 16));
        ASSERT_TRUE(DDLoadSlot(SLOT_MAPCHIP));
        ASSERT_TRUE(DDLoadSlot(SLOT_ENEMY));
        for (int i = 0; i < 256; ++i) {
            WorkPalette[i] = PalEntry{uint8_t(i), uint8_t(i / 2), uint8_t(255 - i), 1};
        }
        // Pixels that only a reload from the file can bring back.
        for (int slot : {SLOT_MAPCHIP, SLOT_ENEMY}) {
            gfx_test::Paint(BitmapSurfaces[slot].surface, [](int32_t, int32_t) { return SCRIBBLE; });
        }
        LetDeviceShow();
    }

    static bool HoldsFilePicture(int slot) {
        const gfx_test::Pixels pixels = ReadPixels(BitmapSurfaces[slot].surface);
        if (pixels.width != 32 || pixels.height != 16) {
            return false;
        }
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 32; ++x) {
                if (pixels.at(x, y) != Pattern(x, y)) {
                    return false;
                }
            }
        }
        return true;
    }

    static bool ShowsWorkPalette() {
        LetDeviceShow();
        return std::memcmp(HeadlessLastFrame().palette, WorkPalette, sizeof WorkPalette) == 0;
    }

    static void LoseDisplay() {
        HeadlessLoseSurface(PrimarySurface.surface);
        HeadlessLoseSurface(BitmapSurfaces[SLOT_MAPCHIP].surface);
        HeadlessLoseSurface(BitmapSurfaces[SLOT_ENEMY].surface);
    }
};

TEST_F(Restore, ALostBitmapAloneRestoresNothing) {
    HeadlessLoseSurface(BitmapSurfaces[SLOT_MAPCHIP].surface);
    EXPECT_TRUE(DDRestoreSurfaces());
    EXPECT_TRUE(DispIsLost(BitmapSurfaces[SLOT_MAPCHIP].surface));
    EXPECT_FALSE(ShowsWorkPalette());
}

TEST_F(Restore, AfterTheDisplayIsLostVideoBitmapsAreReloadedAndThePaletteSent) {
    LoseDisplay();
    ASSERT_TRUE(DDRestoreSurfaces());
    EXPECT_FALSE(DispIsLost(PrimarySurface.surface));
    EXPECT_FALSE(DispIsLost(BackBuffer.surface));
    for (int slot : {SLOT_MAPCHIP, SLOT_ENEMY}) {
        EXPECT_FALSE(DispIsLost(BitmapSurfaces[slot].surface)) << slot;
    }
    EXPECT_TRUE(HoldsFilePicture(SLOT_MAPCHIP));
    EXPECT_FALSE(HoldsFilePicture(SLOT_ENEMY));  // system memory: restored, never reloaded
    EXPECT_TRUE(ShowsWorkPalette());
    // Drawing works again on the restored surfaces.
    DDBltClip(&BackBuffer, 0, 0, 32, 16, &BitmapSurfaces[SLOT_MAPCHIP], 0, 0, 0);
    EXPECT_EQ(ReadPixels(BackBuffer.surface).at(31, 15), Pattern(31, 15));
}

TEST_F(Restore, AReloadThatFailsStopsBeforeLaterSlotsAndThePalette) {
    std::filesystem::remove(dir_.GamePath(BitmapTable[SLOT_MAPCHIP].fileName));
    LoseDisplay();
    EXPECT_FALSE(DDRestoreSurfaces());
    EXPECT_TRUE(DispIsLost(BitmapSurfaces[SLOT_ENEMY].surface));
    EXPECT_FALSE(ShowsWorkPalette());
}

}  // namespace
