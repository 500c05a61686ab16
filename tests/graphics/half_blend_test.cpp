// Translucency: loading the blend table, the translucent copy with its trimming at both surfaces'
// edges, and the in-place smoothing with its neighbour order.
#include <functional>

#include "gfx_fixture.h"

namespace {

using gfx_test::Pattern;
using gfx_test::ReadPixels;

constexpr uint8_t UNDER = 100;

// A table whose blends are told apart from both inputs and from each other, never 0, and where the order
// of the two indices matters.
uint8_t Mix(unsigned d, unsigned s) { return uint8_t(1 + (d * 3 + s * 7) % 251); }

class HalfBlend : public gfx_test::CopyTest {
protected:
    HalfBlend() : CopyTest(32, 32, 1, 1, UNDER) {}
    void SetUp() override {
        CopyTest::SetUp();
        for (unsigned i = 0; i < 65536; ++i) {
            table_[i] = Mix(i >> 8, i & 0xFF);
        }
    }

    // Counts the destination pixels that differ from want(x, y).
    int Mismatches(const std::function<uint8_t(int32_t, int32_t)>& want) const {
        const gfx_test::Pixels p = ReadPixels(dest_.surface);
        int wrong = 0;
        for (int32_t y = 0; y < p.height; ++y) {
            for (int32_t x = 0; x < p.width; ++x) {
                wrong += p.at(x, y) != want(x, y);
            }
        }
        return wrong;
    }

    // The destination after a 32x32 cell from (sx, sy) of the cell surface was laid at (dx, dy): blended
    // where both the destination and the source pixel exist, UNDER everywhere else.
    static std::function<uint8_t(int32_t, int32_t)> Laid(int32_t dx, int32_t dy, int32_t sx, int32_t sy) {
        return [=](int32_t x, int32_t y) {
            const int32_t u = x - dx + sx;
            const int32_t v = y - dy + sy;
            const bool inCall = x - dx >= 0 && x - dx < 32 && y - dy >= 0 && y - dy < 32;
            const bool inSource = u >= 0 && u < 32 && v >= 0 && v < 32;
            return inCall && inSource ? Mix(UNDER, Pattern(u, v)) : UNDER;
        };
    }

    uint8_t table_[65536];
    GfxSurface& cell_ = source_;
};

TEST_F(HalfBlend, LoadsTheTableFromTheFileHead) {
    std::vector<uint8_t> full(70000);
    for (size_t i = 0; i < full.size(); ++i) full[i] = uint8_t(i * 13 + 1);
    WriteFile("bmp\\full.dat", full);
    WriteFile("bmp\\short.dat", std::vector<uint8_t>(full.begin(), full.begin() + 1000));

    std::vector<uint8_t> table(65536 + 16, 0);
    ASSERT_TRUE(LoadHalfBlendTable(table.data(), "bmp\\full.dat"));
    EXPECT_TRUE(std::equal(table.begin(), table.begin() + 65536, full.begin()));
    EXPECT_EQ(table[65536], 0);  // nothing past the table

    std::fill(table.begin(), table.end(), 0);
    ASSERT_TRUE(LoadHalfBlendTable(table.data(), "bmp\\short.dat"));
    EXPECT_TRUE(std::equal(table.begin(), table.begin() + 1000, full.begin()));
    EXPECT_EQ(std::count(table.begin() + 1000, table.end(), 0), long(table.size() - 1000));

    EXPECT_FALSE(LoadHalfBlendTable(table.data(), "bmp\\missing.dat"));
}

TEST_F(HalfBlend, ACellIsTrimmedAtEveryEdgeOfTheDestination) {
    struct {
        const char* name;
        int32_t dx;
        int32_t dy;
    } cases[] = {
        {"inside", 40, 50},
        {"left: columns 0..26", -5, 50},
        {"right: columns 300..319", 300, 50},
        {"bottom: rows 230..239", 40, 230},
        {"top-left corner", -31, -31},
        {"wholly outside", 320, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DDFillRect(&dest_, 0, 0, 320, 240, UNDER);
        ASSERT_TRUE(HalfBlendBlt(&dest_, c.dx, c.dy, 32, 32, &cell_, 0, 0, table_));
        EXPECT_EQ(Mismatches(Laid(c.dx, c.dy, 0, 0)), 0);
    }
}

TEST_F(HalfBlend, ASourceRectangleOutsideTheSourceDrawsOnlyItsPartInside) {
    struct {
        int32_t sx;
        int32_t sy;
    } cases[] = {{16, -8}, {-20, 24}, {40, 0}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy);
        DDFillRect(&dest_, 0, 0, 320, 240, UNDER);
        ASSERT_TRUE(HalfBlendBlt(&dest_, 100, 100, 32, 32, &cell_, c.sx, c.sy, table_));
        EXPECT_EQ(Mismatches(Laid(100, 100, c.sx, c.sy)), 0);
    }
}

TEST_F(HalfBlend, IndexZeroOnEitherSideStaysAndAnIdentityTableIsAKeyedCopy) {
    for (unsigned i = 0; i < 65536; ++i) {
        table_[i] = uint8_t(i & 0xFF);  // the byte at d * 256 + s is s
    }
    auto under = [](int32_t x, int32_t y) { return uint8_t((x + y) % 3 == 0 ? 0 : UNDER); };
    auto over = [](int32_t x, int32_t y) { return uint8_t((x * y) % 4 == 0 ? 0 : Pattern(x, y)); };
    gfx_test::Paint(dest_.surface, under);
    gfx_test::Paint(cell_.surface, over);
    ASSERT_TRUE(HalfBlendBlt(&dest_, 0, 0, 32, 32, &cell_, 0, 0, table_));
    EXPECT_EQ(Mismatches([&](int32_t x, int32_t y) {
                  if (x >= 32 || y >= 32 || under(x, y) == 0 || over(x, y) == 0) {
                      return under(x, y);
                  }
                  return over(x, y);
              }),
              0);
}

TEST_F(HalfBlend, AFailedLockDrawsNothingAndLeavesBothSurfacesUsable) {
    for (int nth : {1, 2}) {
        SCOPED_TRACE(nth);
        HeadlessFailAt(FAULT_LOCK, nth);
        EXPECT_FALSE(HalfBlendBlt(&dest_, 0, 0, 32, 32, &cell_, 0, 0, table_));
        EXPECT_EQ(Mismatches([](int32_t, int32_t) { return UNDER; }), 0);
    }
    EXPECT_TRUE(HalfBlendBlt(&dest_, 0, 0, 32, 32, &cell_, 0, 0, table_));
}

using Smooth = HalfBlend;

TEST_F(Smooth, TakesTheNeighboursInOrderWithThoseAboveAndLeftAlreadySmoothed) {
    // A 2x2 rectangle at (10, 20), every pixel's neighbours worked out by hand:
    //   a b
    //   c d
    const unsigned a = 11, b = 22, c = 33, d = 44;
    auto before = [&](int32_t x, int32_t y) -> uint8_t {
        if (x == 10 && y == 20) return uint8_t(a);
        if (x == 11 && y == 20) return uint8_t(b);
        if (x == 10 && y == 21) return uint8_t(c);
        if (x == 11 && y == 21) return uint8_t(d);
        return UNDER;
    };
    gfx_test::Paint(dest_.surface, before);
    ASSERT_TRUE(HalfBlendSmooth(&dest_, 10, 20, 2, 2, table_));
    const uint8_t a2 = Mix(Mix(a, c), b);    // below, right: both still old
    const uint8_t b2 = Mix(Mix(b, d), a2);   // below (old), left (new)
    const uint8_t c2 = Mix(Mix(c, a2), d);   // above (new), right (old)
    const uint8_t d2 = Mix(Mix(d, b2), c2);  // above, left: both new
    EXPECT_EQ(Mismatches([&](int32_t x, int32_t y) -> uint8_t {
                  if (x == 10 && y == 20) return a2;
                  if (x == 11 && y == 20) return b2;
                  if (x == 10 && y == 21) return c2;
                  if (x == 11 && y == 21) return d2;
                  return UNDER;  // neighbours outside the rectangle are never used or touched
              }),
              0);
}

TEST_F(Smooth, TakesLeftBeforeRightAndAboveBeforeBelow) {
    // A row of three and a column of three: the middle pixel meets both of its neighbours.
    const unsigned p = 50, q = 60, r = 70;
    for (bool row : {true, false}) {
        SCOPED_TRACE(row ? "row" : "column");
        auto at = [row](int32_t i) { return row ? std::make_pair(20 + i, 30) : std::make_pair(20, 30 + i); };
        auto before = [&](int32_t x, int32_t y) -> uint8_t {
            for (int32_t i = 0; i < 3; ++i) {
                if (std::make_pair(x, y) == at(i)) return uint8_t(i == 0 ? p : i == 1 ? q : r);
            }
            return UNDER;
        };
        gfx_test::Paint(dest_.surface, before);
        ASSERT_TRUE(HalfBlendSmooth(&dest_, 20, 30, row ? 3 : 1, row ? 1 : 3, table_));
        const uint8_t p2 = Mix(p, q);
        const uint8_t q2 = Mix(Mix(q, p2), r);  // the smoothed first, then the old third
        const uint8_t r2 = Mix(r, q2);
        EXPECT_EQ(Mismatches([&](int32_t x, int32_t y) -> uint8_t {
                      const uint8_t smoothed[3] = {p2, q2, r2};
                      for (int32_t i = 0; i < 3; ++i) {
                          if (std::make_pair(x, y) == at(i)) return smoothed[i];
                      }
                      return UNDER;
                  }),
                  0);
    }
}

TEST_F(Smooth, LeavesASinglePixelAndAUniformAreaAlone) {
    gfx_test::Paint(dest_.surface, Pattern);
    ASSERT_TRUE(HalfBlendSmooth(&dest_, 5, 5, 1, 1, table_));
    EXPECT_EQ(Mismatches(Pattern), 0);

    // An index whose blend with itself is itself.
    constexpr uint8_t STILL = 37;
    table_[STILL * 256 + STILL] = STILL;
    DDFillRect(&dest_, 100, 100, 30, 20, STILL);
    auto picture = [](int32_t x, int32_t y) {
        return x >= 100 && x < 130 && y >= 100 && y < 120 ? STILL : Pattern(x, y);
    };
    ASSERT_TRUE(HalfBlendSmooth(&dest_, 100, 100, 30, 20, table_));
    EXPECT_EQ(Mismatches(picture), 0);
}

TEST_F(Smooth, RefusesARectangleNotInsideTheSurface) {
    gfx_test::Paint(dest_.surface, Pattern);
    struct {
        int32_t x, y, w, h;
    } cases[] = {{-1, 0, 8, 8}, {0, -1, 8, 8}, {313, 0, 8, 8}, {0, 233, 8, 8}, {0, 0, 321, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        EXPECT_FALSE(HalfBlendSmooth(&dest_, c.x, c.y, c.w, c.h, table_));
        EXPECT_EQ(Mismatches(Pattern), 0);
    }
    // The whole surface is inside.
    EXPECT_TRUE(HalfBlendSmooth(&dest_, 0, 0, 320, 240, table_));
    HeadlessFailAt(FAULT_LOCK, 1);
    EXPECT_FALSE(HalfBlendSmooth(&dest_, 0, 0, 8, 8, table_));
}

}  // namespace
