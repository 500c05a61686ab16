// Palette fading: a faded copy at one level, and the step fades with their shared angles.
#include "gfx_fixture.h"

namespace {

using gfx_test::GraphicsTest;

using Fades = GraphicsTest;

void FillSource(PalEntry* palette) {
    for (int i = 0; i < 256; ++i) {
        palette[i] = PalEntry{uint8_t(i), uint8_t(255 - i), 255, uint8_t(i & 7)};
    }
}

bool SameEntry(const PalEntry& a, const PalEntry& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.flags == b.flags;
}

TEST_F(Fades, ALevelBlendsTheRangeTowardsTheTargetAndCopiesTheRest) {
    PalEntry src[256];
    FillSource(src);
    struct {
        int32_t level;
        uint8_t whiteAt;  // what channel 255 becomes against a black target
    } levels[] = {{10, 9}, {128, 127}, {255, 254}, {256, 255}, {0, 0}};
    for (const auto& l : levels) {
        SCOPED_TRACE(l.level);
        PalEntry dst[256];
        FadePalette(dst, 0, 216, l.level, 0, 0, 0, src);
        EXPECT_EQ(dst[200].blue, l.whiteAt);
        EXPECT_EQ(dst[0].green, l.whiteAt);
        for (int i = 0; i <= 216; ++i) {
            EXPECT_EQ(dst[i].flags, 1) << i;
        }
        for (int i = 217; i < 256; ++i) {
            EXPECT_TRUE(SameEntry(dst[i], src[i])) << i;
        }
    }

    // Level 0 gives the target colour, only its low 8 bits counting; level 256 the source.
    PalEntry dst[256];
    FadePalette(dst, 10, 20, 0, 0x1FF, 0x180, -1, src);
    EXPECT_TRUE(SameEntry(dst[15], PalEntry{255, 128, 255, 1}));
    FadePalette(dst, 10, 20, 256, 40, 50, 60, src);
    EXPECT_TRUE(SameEntry(dst[15], PalEntry{15, 240, 255, 1}));
    // Halfway between source 100 and target 201: (100 * 128 + 201 * 128) >> 8 = 150.
    FadePalette(dst, 100, 100, 128, 201, 201, 201, src);
    EXPECT_EQ(dst[100].red, 150);
}

TEST_F(Fades, AnEmptyOrOutsideRangeOnlyCopies) {
    PalEntry src[256];
    FillSource(src);
    PalEntry dst[256];
    FadePalette(dst, 200, 100, 0, 0, 0, 0, src);
    for (int i = 0; i < 256; ++i) {
        EXPECT_TRUE(SameEntry(dst[i], src[i])) << i;
    }
    // A range reaching past the palette touches only the palette's own entries.
    PalEntry guarded[258];
    std::memset(guarded, 0xAB, sizeof guarded);
    FadePalette(guarded + 1, -50, 400, 0, 0, 0, 0, src);
    EXPECT_EQ(guarded[0].red, 0xAB);
    EXPECT_EQ(guarded[257].flags, 0xAB);
    EXPECT_TRUE(SameEntry(guarded[1], PalEntry{0, 0, 0, 1}));
    EXPECT_TRUE(SameEntry(guarded[256], PalEntry{0, 0, 0, 1}));
}

TEST_F(Fades, FadeOutTakes45StepsAndTheNextStartsAfresh) {
    PalEntry src[256];
    FillSource(src);
    PalEntry dst[256];
    ASSERT_FALSE(FadeOutStep(dst, 0, 216, 0, 0, 0, 2.0, src));
    EXPECT_EQ(FadeOutAngle, 88.0);
    EXPECT_EQ(dst[200].blue, 254);  // level 255
    for (int call = 2; call <= 44; ++call) {
        ASSERT_FALSE(FadeOutStep(dst, 0, 216, 0, 0, 0, 2.0, src)) << call;
    }
    EXPECT_TRUE(FadeOutStep(dst, 0, 216, 0, 0, 0, 2.0, src));
    EXPECT_EQ(dst[200].blue, 0);  // level 0: black
    EXPECT_EQ(dst[230].blue, 255);
    EXPECT_EQ(FadeOutAngle, 90.0);
    EXPECT_FALSE(FadeOutStep(dst, 0, 216, 0, 0, 0, 2.0, src));
    EXPECT_EQ(FadeOutAngle, 88.0);
}

TEST_F(Fades, AnInterruptedFadeInContinuesWhereItStopped) {
    PalEntry src[256];
    FillSource(src);
    PalEntry dst[256];
    ASSERT_FALSE(FadeInStep(dst, 0, 216, 0, 0, 0, 2.0, src));
    EXPECT_EQ(FadeInAngle, 2.0);
    EXPECT_EQ(dst[200].blue, (255 * 8) >> 8);  // level 8
    for (int call = 1; call <= 43; ++call) {
        ASSERT_FALSE(FadeInStep(dst, 0, 216, 0, 0, 0, 2.0, src)) << call;
    }
    EXPECT_TRUE(FadeInStep(dst, 0, 216, 0, 0, 0, 2.0, src));
    EXPECT_EQ(FadeInAngle, 0.0);
    EXPECT_EQ(dst[200].blue, 255);  // level 256: the source colours
    EXPECT_EQ(dst[100].red, 100);
}

TEST_F(Fades, AFadeOutStepPastZeroIsHeldAtLevelZero) {
    PalEntry src[256];
    FillSource(src);
    PalEntry dst[256];
    // 90 - 7 * 13 = -1: the last step passes 0, and its level is held at 0 rather than going negative.
    for (int call = 1; call < 13; ++call) {
        ASSERT_FALSE(FadeOutStep(dst, 0, 216, 0, 0, 0, 7.0, src));
    }
    EXPECT_TRUE(FadeOutStep(dst, 0, 216, 0, 0, 0, 7.0, src));
    EXPECT_EQ(dst[200].blue, 0);
    EXPECT_EQ(dst[200].red, 0);
    EXPECT_EQ(FadeOutAngle, 90.0);
}

}  // namespace
