// The rippling copy: one strip a row, each shifted along the sine of its own angle, and the phase that
// moves on by one a call and wraps at 360.
#include <cmath>

#include "gfx_fixture.h"

namespace {

using gfx_test::BACKGROUND;
using gfx_test::Pattern;
using gfx_test::ReadPixels;

class Wave : public gfx_test::CopyTest {
protected:
    Wave() : CopyTest(64, 32, 0, 0, BACKGROUND) {}

    // Where row y's strip starts, checking that it is the logo's row `sourceRow` drawn whole; -1 when the
    // row holds no strip.
    int StripStart(const gfx_test::Pixels& p, int32_t y, int32_t sourceRow) const {
        int first = -1;
        int count = 0;
        for (int32_t x = 0; x < p.width; ++x) {
            if (p.at(x, y) != BACKGROUND) {
                if (first < 0) first = x;
                EXPECT_EQ(p.at(x, y), Pattern(x - first, sourceRow)) << "row " << y << " column " << x;
                ++count;
            }
        }
        EXPECT_TRUE(count == 0 || count == 64) << "row " << y;
        return first;
    }

    GfxSurface& logo_ = source_;
};

TEST_F(Wave, EachStripIsShiftedByTheSineOfItsAngle) {
    WavePhase = 7;
    DDWaveBlt(&dest_, 100, 10, 64, 32, 3, 20, &logo_, 0, 0, 0);
    EXPECT_EQ(WavePhase, 8);
    const gfx_test::Pixels p = ReadPixels(dest_.surface);
    int shifted = 0;
    for (int i = 0; i < 32; ++i) {
        SCOPED_TRACE(i);
        // 360 / 32 rows = a step of 11 degrees: angles 18, 29, ..., 359.
        const double angle = 7 + (i + 1) * 11;
        const int offset = int(std::trunc(std::sin(angle * 3 * 0.017453292519943295) * 20));
        EXPECT_EQ(StripStart(p, 10 + i, i), 100 + offset);
        shifted += offset != 0;
    }
    EXPECT_GT(shifted, 16);
    EXPECT_EQ(StripStart(p, 9, 0), -1);
    EXPECT_EQ(StripStart(p, 42, 0), -1);
}

TEST_F(Wave, AmplitudeZeroDrawsThePictureUnshiftedAndOffscreenStripsAreTrimmed) {
    DDWaveBlt(&dest_, 280, 220, 64, 32, 3, 0, &logo_, 0, 0, 0);
    const gfx_test::Pixels p = ReadPixels(dest_.surface);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.at(280, 220 + i), Pattern(0, i));
        EXPECT_EQ(p.at(319, 220 + i), Pattern(39, i));
        EXPECT_EQ(p.at(279, 220 + i), BACKGROUND);
    }
}

TEST_F(Wave, NoRowsDrawNothingButThePhaseStillMovesAndWraps) {
    struct {
        int32_t before;
        int32_t rows;
        int32_t after;
    } cases[] = {{0, 0, 1}, {100, -3, 101}, {358, 32, 359}, {359, 32, 0}, {359, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        WavePhase = c.before;
        DDWaveBlt(&dest_, 0, 0, 64, c.rows, 1, 5, &logo_, 0, 0, 0);
        EXPECT_EQ(WavePhase, c.after);
    }
    DDFillRect(&dest_, 0, 0, 320, 240, BACKGROUND);
    DDWaveBlt(&dest_, 0, 0, 64, 0, 1, 5, &logo_, 0, 0, 0);
    const gfx_test::Pixels p = ReadPixels(dest_.surface);
    EXPECT_EQ(p.data, std::vector<uint8_t>(p.data.size(), BACKGROUND));
}

}  // namespace
