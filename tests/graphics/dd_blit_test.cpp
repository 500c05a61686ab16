// The fill, the copy and the scaled copy: how each trims its rectangles against the surfaces, and what
// lands where.
#include "gfx_fixture.h"

namespace {

using gfx_test::BACKGROUND;
using gfx_test::Pattern;
using gfx_test::ReadPixels;

class Blits : public gfx_test::CopyTest {
protected:
    Blits() : CopyTest(32, 32, 1, 0, BACKGROUND) {}

    // The destination columns of row `y` that changed, as [first, last]; {-1, -1} when none did.
    std::pair<int, int> ChangedColumns(int32_t y) const {
        const gfx_test::Pixels p = ReadPixels(dest_.surface);
        int first = -1;
        int last = -1;
        for (int32_t x = 0; x < p.width; ++x) {
            if (p.at(x, y) != BACKGROUND) {
                if (first < 0) first = x;
                last = x;
            }
        }
        return {first, last};
    }

    GfxSurface& sprite_ = source_;
};

struct ClipCase {
    const char* name;
    int32_t dx;
    int32_t sx;
    int first;  // destination columns drawn on row 0
    int last;
    int sourceFirst;  // the source column that lands on `first`
};

TEST_F(Blits, CopyTrimsTheSourceAgainstBothSurfaces) {
    const ClipCase cases[] = {
        {"inside", 100, 0, 100, 131, 0},
        {"left edge: columns 10..31 at 0..21", -10, 0, 0, 21, 10},
        {"right edge: 20 columns", 300, 0, 300, 319, 0},
        {"beyond the right edge", 330, 0, -1, -1, 0},
        {"source starts before its picture", 100, -4, 100, 127, 0},
        {"source runs past its picture", 100, 16, 100, 115, 16},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        DDFillRect(&dest_, 0, 0, 320, 240, BACKGROUND);
        DDBltClip(&dest_, c.dx, 0, 32, 32, &sprite_, c.sx, 0, 0);
        EXPECT_EQ(ChangedColumns(0), std::make_pair(c.first, c.last));
        if (c.first >= 0) {
            const gfx_test::Pixels p = ReadPixels(dest_.surface);
            for (int x = c.first; x <= c.last; ++x) {
                ASSERT_EQ(p.at(x, 31), Pattern(c.sourceFirst + x - c.first, 31)) << x;
            }
        }
    }
}

TEST_F(Blits, CopyTrimsRowsTheSameWayAndKeysOnlyWhenAsked) {
    DDBltClip(&dest_, 0, -30, 32, 32, &sprite_, 0, 0, 0);
    EXPECT_EQ(ChangedColumns(1), std::make_pair(0, 31));
    EXPECT_EQ(ChangedColumns(2), std::make_pair(-1, -1));
    const gfx_test::Pixels top = ReadPixels(dest_.surface);
    EXPECT_EQ(top.at(0, 0), Pattern(0, 30));
    EXPECT_EQ(top.at(0, 1), Pattern(0, 31));

    DDFillRect(&dest_, 0, 0, 320, 240, BACKGROUND);
    DDBltClip(&dest_, 0, 220, 32, 32, &sprite_, 0, 0, 0);
    EXPECT_EQ(ChangedColumns(239), std::make_pair(0, 31));
    EXPECT_EQ(ReadPixels(dest_.surface).at(5, 239), Pattern(5, 19));

    // Index 0 of a keyed source is left out only by a keyed copy.
    DDFillRect(&sprite_, 0, 0, 1, 1, 0);
    DDBltClip(&dest_, 0, 0, 32, 32, &sprite_, 0, 0, 1);
    EXPECT_EQ(ReadPixels(dest_.surface).at(0, 0), BACKGROUND);
    DDBltClip(&dest_, 0, 0, 32, 32, &sprite_, 0, 0, 0);
    EXPECT_EQ(ReadPixels(dest_.surface).at(0, 0), 0);
}

TEST_F(Blits, FillTrimsANegativeEdgeToZeroAndAFarEdgeToTheSize) {
    DDFillRect(&dest_, -8, 5, 24, 1, 9);
    DDFillRect(&dest_, 310, 6, 24, 1, 9);
    DDFillRect(&dest_, 0, 236, 4, 10, 9);
    EXPECT_EQ(ChangedColumns(5), std::make_pair(0, 15));
    EXPECT_EQ(ChangedColumns(6), std::make_pair(310, 319));
    EXPECT_EQ(ChangedColumns(239), std::make_pair(0, 3));
    // A rectangle past both edges keeps its far edge after the near one moves, and is refused whole.
    DDFillRect(&dest_, -8, 7, 400, 1, 9);
    EXPECT_EQ(ChangedColumns(7), std::make_pair(-1, -1));
}

TEST_F(Blits, StretchDoublesAndTrimsByTheRatio) {
    // Nothing for an empty destination.
    DDStretchBlt(&dest_, 0, 0, 0, 32, &sprite_, 0, 0, 32, 32, 0);
    DDStretchBlt(&dest_, 0, 0, 32, -1, &sprite_, 0, 0, 32, 32, 0);
    EXPECT_EQ(ChangedColumns(0), std::make_pair(-1, -1));

    DDStretchBlt(&dest_, 10, 20, 64, 64, &sprite_, 0, 0, 32, 32, 0);
    gfx_test::Pixels p = ReadPixels(dest_.surface);
    int wrong = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            wrong += p.at(10 + x, 20 + y) != Pattern(x / 2, y / 2);
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(ChangedColumns(20), std::make_pair(10, 73));

    // Half of it hangs off the left: the source loses trunc(-20 * 0.5) = -10 columns at its left.
    DDFillRect(&dest_, 0, 0, 320, 240, BACKGROUND);
    DDStretchBlt(&dest_, -20, 0, 64, 64, &sprite_, 0, 0, 32, 32, 0);
    p = ReadPixels(dest_.surface);
    EXPECT_EQ(ChangedColumns(0), std::make_pair(0, 43));
    EXPECT_EQ(p.at(0, 0), Pattern(10, 0));
    EXPECT_EQ(p.at(43, 63), Pattern(31, 31));

    // Off the bottom-right corner: (364 - 320) * 0.5 = 22 source columns and (292 - 240) * 0.5 = 26 rows cut.
    DDFillRect(&dest_, 0, 0, 320, 240, BACKGROUND);
    DDStretchBlt(&dest_, 300, 228, 64, 64, &sprite_, 0, 0, 32, 32, DDBLT_KEYSRC);
    p = ReadPixels(dest_.surface);
    EXPECT_EQ(ChangedColumns(239), std::make_pair(300, 319));
    EXPECT_EQ(p.at(300, 228), Pattern(0, 0));
    EXPECT_EQ(p.at(319, 239), Pattern(9, 5));
}

TEST_F(Blits, StretchWithTheKeyValueLeavesIndexZeroOut) {
    DDFillRect(&sprite_, 0, 0, 32, 32, 0);
    DDFillRect(&sprite_, 8, 8, 16, 16, 7);
    DDStretchBlt(&dest_, 0, 0, 64, 64, &sprite_, 0, 0, 32, 32, DDBLT_KEYSRC);
    const gfx_test::Pixels p = ReadPixels(dest_.surface);
    EXPECT_EQ(p.at(0, 0), BACKGROUND);
    EXPECT_EQ(p.at(16, 16), 7);
    EXPECT_EQ(p.at(47, 47), 7);
    EXPECT_EQ(p.at(48, 48), BACKGROUND);
}

}  // namespace
