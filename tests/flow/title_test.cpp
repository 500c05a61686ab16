// The title scene with the real pictures: its phases, its buttons and the record it shows.
#include <gtest/gtest.h>

#include "flow/flow_fixture.h"

namespace {

using velmora_test::Frame;
using velmora_test::GameFlow;

using TitleFlow = GameFlow;

TEST_F(TitleFlow, PhasesFollowTheFadesAndButtonA) {
    Frames(1);
    EXPECT_EQ(TitleState, 1);
    EXPECT_EQ(TitlePhase, 0);
    EXPECT_TRUE(PaletteUpdate);
    EXPECT_NE(BitmapSurfaces[SLOT_TITLE].surface, nullptr);
    EXPECT_NE(BitmapSurfaces[SLOT_ACCESSORY].surface, nullptr);

    // A pressed during the fade-in is ignored; the fade takes 45 frames.
    Frames(3);
    Press({KEY_Z});
    Frames(1);
    Press({});
    Frames(39);
    EXPECT_EQ(TitlePhase, 0);
    Frames(1);
    EXPECT_EQ(TitlePhase, 1);
    EXPECT_FALSE(PaletteUpdate);
    EXPECT_EQ(WaveTimer, 300);

    // The ripple counts down; A together with B is ignored; A alone ends it at once.
    Frames(10);
    EXPECT_EQ(WaveTimer, 290);
    Press({KEY_Z, KEY_X});
    Frames(1);
    EXPECT_EQ(TitlePhase, 1);
    EXPECT_EQ(WaveTimer, 289);
    Press({});
    Frames(1);
    Press({KEY_Z});
    Frames(1);
    EXPECT_EQ(TitlePhase, 2);
    EXPECT_EQ(WaveTimer, 0);

    // Waiting: A with B does not start; A alone does, with the door sound and a fresh game.
    Press({});
    Frames(1);
    Press({KEY_Z, KEY_X});
    Frames(1);
    EXPECT_EQ(TitlePhase, 2);
    Press({});
    Frames(1);
    EXPECT_TRUE(velmora_test::SoundsPlayed().empty());
    Press({KEY_Z});
    Frames(1);
    EXPECT_EQ(TitlePhase, 3);
    EXPECT_EQ(StageNo, 1);
    EXPECT_EQ(Lives, 2);
    EXPECT_TRUE(PaletteUpdate);
    EXPECT_EQ(velmora_test::SoundsPlayed(), std::vector<int>{SE_DOOR});

    // The fade-out takes 45 frames, then the leave step draws nothing and hands over to the game.
    Frames(44);
    EXPECT_EQ(TitleState, 1);
    Frames(1);
    EXPECT_EQ(TitleState, -1);
    EXPECT_FALSE(PaletteUpdate);
    for (int i = 0; i < 217; ++i) {
        EXPECT_EQ(WorkPalette[i].red | WorkPalette[i].green | WorkPalette[i].blue, 0) << "entry " << i;
    }
    const std::vector<uint8_t> lastTitleFrame = HeadlessLastFrame().pixels;
    Frames(1);
    EXPECT_EQ(SceneNo, 1);
    EXPECT_EQ(TitleState, 0);
    EXPECT_EQ(BitmapSurfaces[SLOT_TITLE].surface, nullptr);
    EXPECT_EQ(BitmapSurfaces[SLOT_ACCESSORY].surface, nullptr);
    EXPECT_EQ(HeadlessLastFrame().pixels, lastTitleFrame);
    EXPECT_EQ(StageState.GameState, 0) << "the game scene sets its stage up on the next frame";
}

TEST_F(TitleFlow, WaitsForEverWithoutAPress) {
    EXPECT_EQ(FramesUntil([] { return TitlePhase == 1; }, 1000), 45);
    EXPECT_EQ(FramesUntil([] { return TitlePhase == 2; }, 1000), 300);
    Frames(2000);
    EXPECT_EQ(TitleState, 1);
    EXPECT_EQ(TitlePhase, 2);
    EXPECT_EQ(WaveTimer, 0);
    EXPECT_EQ(SceneNo, 0);
}

TEST_F(TitleFlow, ButtonHeldFromTheLostGameSkipsNothing) {
    // The press that started the last game left the latch closed, and A is still held.
    PadState.ButtonHeld = 1;
    Press({KEY_Z});
    EXPECT_EQ(FramesUntil([] { return TitlePhase == 2; }, 1000), 345) << "the ripple runs its full length";
    Frames(100);
    EXPECT_EQ(TitlePhase, 2);
    Press({});
    Frames(1);
    Press({KEY_Z});
    Frames(1);
    EXPECT_EQ(TitlePhase, 3);
}

// The record's digits: the units cell at x 208, the tens cell at x 192 over it unless the tens are 0.
TEST_F(TitleFlow, ShowsTheLastTwoDigitsOfTheRecord) {
    const velmora_test::Picture title("bmp\\タイトル.bmp");
    const velmora_test::Picture sheet("bmp\\アクセサリ.bmp");
    ASSERT_TRUE(title.loaded);
    ASSERT_TRUE(sheet.loaded);

    // The record strip as it should look: the title picture, the label, the digit cells, keyed.
    auto expected = [&](int units, int tens) {
        std::vector<uint8_t> strip;
        for (int y = 168; y < 200; ++y) {
            for (int x = 80; x < 240; ++x) {
                uint8_t v = title.At(x - 80, y - 40);
                auto over = [&v](uint8_t cell) {
                    if (cell != 0) v = cell;
                };
                if (x < 176) over(sheet.At(x - 80, 64 + y - 168));
                if (x >= 208) over(sheet.At(units * 32 + x - 208, 96 + y - 168));
                if (tens >= 0 && x < 224 && x >= 192) over(sheet.At(tens * 32 + x - 192, 96 + y - 168));
                strip.push_back(v);
            }
        }
        return strip;
    };

    struct Case {
        int32_t record;
        int units;
        int tens;  // -1: not drawn
    } cases[] = {{0, 0, -1}, {7, 7, -1}, {10, 0, 1}, {12, 2, 1}, {123, 3, 2}, {105, 5, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const uint8_t bytes[4] = {uint8_t(c.record), uint8_t(c.record >> 8), 0, 0};
        velmora_test::WriteBytes(folder->RecordFile(), std::vector<uint8_t>(bytes, bytes + 4));
        TitleState = 0;
        ExitTitle();  // leave any earlier title so the next frame sets it up and reads the file
        SceneNo = 0;
        PadState.ButtonHeld = 0;
        Press({});
        Frames(45);
        Press({KEY_Z});
        Frames(1);
        Press({});
        Frames(1);
        ASSERT_EQ(TitlePhase, 2);
        EXPECT_EQ(RecordValue, c.record);

        const HeadlessFrame& shown = HeadlessLastFrame();
        ASSERT_EQ(shown.width, 320);
        std::vector<uint8_t> strip;
        for (int y = 168; y < 200; ++y) {
            for (int x = 80; x < 240; ++x) {
                strip.push_back(shown.pixels[size_t(y) * 320 + size_t(x)]);
            }
        }
        const std::vector<uint8_t> want = expected(c.units, c.tens);
        EXPECT_EQ(strip, want);
        // The comparison tells a drawn tens digit from none.
        EXPECT_NE(want, expected(c.units, c.tens < 0 ? 0 : -1));
    }
}

}  // namespace
