// The 8-bit display core on the memory device: rectangle refusals, keyed and scaled copies, the flip
// chain, surface loss, palettes and reference counts.
#include <gtest/gtest.h>

#include <vector>

#include "display_fixture.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/window.h"

namespace {

// Rows are copied one at a time because the pitch may be larger than the width. The result is
// packed, so the pixel at x, y is at y * width + x whatever the surface's pitch. The lock is
// checked with EXPECT because ASSERT cannot be used in a function that returns a value.
std::vector<uint8_t> Pixels(DispSurface* s) {
    DispLockInfo info{};
    EXPECT_TRUE(DispLock(s, &info));
    std::vector<uint8_t> out;
    for (int y = 0; y < info.height; ++y) {
        out.insert(out.end(), info.pixels + y * info.pitch, info.pixels + y * info.pitch + info.width);
    }
    DispUnlock(s);
    return out;
}

// Takes pixels in the packed layout that Pixels returns, exactly width * height of them. A failed
// ASSERT leaves only this function, so the calling test runs on with the failure recorded.
void Paint(DispSurface* s, const std::vector<uint8_t>& pixels) {
    DispLockInfo info{};
    ASSERT_TRUE(DispLock(s, &info));
    ASSERT_EQ(pixels.size(), size_t(info.width) * size_t(info.height));
    for (int y = 0; y < info.height; ++y) {
        std::copy(pixels.begin() + y * info.width, pixels.begin() + (y + 1) * info.width, info.pixels + y * info.pitch);
    }
    DispUnlock(s);
}

class Display : public DisplayChainTest {
protected:
    // Owned by the test: whatever is added here is released in TearDown, so a test must not
    // release it itself.
    std::vector<DispSurface*> surfaces;

    void TearDown() override {
        // These must go before the base TearDown, which expects the device to report no objects
        // left when it is released.
        for (DispSurface* s : surfaces) DispReleaseSurface(s);
        DisplayChainTest::TearDown();
    }
    // Makes a system-memory surface, fills it with one index so that its content is known, and
    // leaves its release to TearDown. With key set, index 0 becomes the transparent one for keyed
    // copies.
    DispSurface* Surface(int w, int h, uint8_t fill, bool key = false) {
        DispSurface* s = DispCreateSurface(dev, w, h, true);
        EXPECT_NE(s, nullptr);
        surfaces.push_back(s);
        EXPECT_TRUE(DispFill(s, Rect{0, 0, w, h}, fill));
        if (key) {
            EXPECT_TRUE(DispSetColorKey(s));
        }
        return s;
    }
};

TEST_F(Display, BadRectanglesFailAndDrawNothing) {
    DispSurface* dest = Surface(8, 6, 7);
    DispSurface* src = Surface(4, 4, 9);
    const std::vector<uint8_t> before = Pixels(dest);
    // Right and bottom are exclusive, so on this 8 by 6 surface a right of 9 or a bottom of 7 is
    // one too far. In the last entry right minus left does not fit in 32 bits, so a check based on
    // the width alone could be fooled by the overflow.
    const Rect bad[] = {
        {2, 2, 2, 4},   // empty width
        {2, 2, 4, 2},   // empty height
        {4, 2, 2, 4},   // inverted
        {2, 4, 4, 2},   // inverted vertically
        {-1, 0, 3, 3},  // outside on the left
        {0, -1, 3, 3},  // outside on the top
        {5, 0, 9, 3},   // outside on the right
        {0, 3, 3, 7},   // outside on the bottom
        {INT32_MIN, 0, INT32_MAX, 3},
    };
    for (const Rect& r : bad) {
        EXPECT_FALSE(DispFill(dest, r, 1)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        EXPECT_FALSE(DispStretch(dest, &r, src, nullptr, false));
    }
    // The same rectangles as copy sources, on a 4 by 4 source (only those that fail there).
    const Rect badSource[] = {{1, 1, 1, 3}, {3, 1, 1, 3}, {-1, 0, 2, 2}, {0, -1, 2, 2}, {2, 0, 5, 2}, {0, 2, 2, 5}};
    // Every one of these would fit in the 8 by 6 destination, so a refusal can only come from
    // checking the source rectangle.
    for (const Rect& r : badSource) {
        EXPECT_FALSE(DispCopy(dest, 0, 0, src, r, false));
        EXPECT_FALSE(DispStretch(dest, nullptr, src, &r, false));
    }
    // A good source landing partly outside the destination on each side.
    const int places[][2] = {{-1, 0}, {0, -1}, {5, 0}, {0, 3}, {INT32_MAX, 0}, {0, INT32_MIN}};
    for (const auto& p : places) {
        EXPECT_FALSE(DispCopy(dest, p[0], p[1], src, Rect{0, 0, 4, 4}, false)) << p[0] << "," << p[1];
    }
    // One comparison covers all the calls above: a refused call must not leave even part of its
    // pixels behind.
    EXPECT_EQ(Pixels(dest), before);

    // Exactly at the edges is inside.
    EXPECT_TRUE(DispCopy(dest, 4, 2, src, Rect{0, 0, 4, 4}, false));
    EXPECT_TRUE(DispFill(dest, Rect{0, 0, 1, 1}, 3));
    // The copy covers columns 4 to 7 of rows 2 to 5. The checks take its first pixel, its last
    // pixel, and the pixel in row 1 just above it, which keeps the fill of 7.
    std::vector<uint8_t> after = Pixels(dest);
    EXPECT_EQ(after[0], 3);
    EXPECT_EQ(after[2 * 8 + 4], 9);
    EXPECT_EQ(after[5 * 8 + 7], 9);
    EXPECT_EQ(after[1 * 8 + 7], 7);
}

TEST_F(Display, KeyedCopiesSkipIndexZeroOnlyWhenTheSourceHasItsKey) {
    const std::vector<uint8_t> source = {0, 5, 0, 255, 128, 0};
    // Index 0 is skipped only when the source has its key and the call asks for a keyed copy. With
    // either one absent the zeros overwrite the 7s underneath.
    struct Case {
        bool sourceKey;
        bool keyed;
        std::vector<uint8_t> want;
    } cases[] = {
        {true, true, {7, 5, 7, 255, 128, 7}},
        {false, true, {0, 5, 0, 255, 128, 0}},
        {true, false, {0, 5, 0, 255, 128, 0}},
    };
    for (const Case& c : cases) {
        DispSurface* src = Surface(3, 2, 0, c.sourceKey);
        Paint(src, source);
        DispSurface* dest = Surface(3, 2, 7);
        ASSERT_TRUE(DispCopy(dest, 0, 0, src, Rect{0, 0, 3, 2}, c.keyed));
        EXPECT_EQ(Pixels(dest), c.want) << "key " << c.sourceKey << " keyed " << c.keyed;
        DispSurface* stretched = Surface(3, 2, 7);
        ASSERT_TRUE(DispStretch(stretched, nullptr, src, nullptr, c.keyed));
        EXPECT_EQ(Pixels(stretched), c.want);
    }
}

// Rows long enough to be copied a word at a time, at offsets that do not line up with words: every
// index but 0 lands, next to zeros and among runs of them, and the row's tail is copied too.
TEST_F(Display, KeyedCopiesOfLongRowsKeepEveryIndexButZero) {
    constexpr int W = 300, H = 3;
    std::vector<uint8_t> source(size_t(W) * H);
    // 97 is not a multiple of 4, so the runs of zeros start at a different place within a word
    // each time.
    for (size_t i = 0; i < source.size(); ++i) {
        // Every value in turn, with a zero after each third and a run of twelve zeros now and then.
        source[i] = (i % 4 == 3 || i % 97 < 12) ? 0 : uint8_t(i * 7 + 1);
    }
    DispSurface* src = Surface(W, H, 0, true);
    Paint(src, source);
    std::vector<uint8_t> under(size_t(W + 9) * H);
    // Values run from 200 to 249 and are never 0, so a zero copied by mistake always shows.
    for (size_t i = 0; i < under.size(); ++i) under[i] = uint8_t(200 + i % 50);
    DispSurface* dest = Surface(W + 9, H, 0);
    Paint(dest, under);
    // From column 5 of the source to column 3 of the destination, W - 7 wide: neither is word-aligned.
    ASSERT_TRUE(DispCopy(dest, 3, 0, src, Rect{5, 0, W - 2, H}, true));
    // Starting from the old content also checks the margins: columns 0 to 2 and 296 to 308 of each
    // row must stay as they were.
    std::vector<uint8_t> want = under;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W - 7; ++x) {
            const uint8_t v = source[size_t(y) * W + 5 + size_t(x)];
            if (v != 0) want[size_t(y) * (W + 9) + 3 + size_t(x)] = v;
        }
    }
    EXPECT_EQ(Pixels(dest), want);
}

TEST_F(Display, CopyOntoItselfReadsTheSourceAsItWas) {
    DispSurface* s = Surface(4, 1, 0);
    Paint(s, {1, 2, 3, 4});
    // Source and destination overlap by two pixels. A plain left-to-right byte copy would read
    // pixels it had just written and give 1 1 1 1.
    ASSERT_TRUE(DispCopy(s, 1, 0, s, Rect{0, 0, 3, 1}, false));
    EXPECT_EQ(Pixels(s), (std::vector<uint8_t>{1, 1, 2, 3}));
}

TEST_F(Display, StretchIsNearestPixelAndDoublesExactly) {
    DispSurface* src = Surface(3, 2, 0);
    Paint(src, {1, 2, 3, 4, 5, 6});
    DispSurface* big = Surface(6, 4, 0);
    ASSERT_TRUE(DispStretch(big, nullptr, src, nullptr, false));
    EXPECT_EQ(Pixels(big), (std::vector<uint8_t>{1, 1, 2, 2, 3, 3,  //
                                                 1, 1, 2, 2, 3, 3,  //
                                                 4, 4, 5, 5, 6, 6,  //
                                                 4, 4, 5, 5, 6, 6}));
    // Shrinking takes every other column; a sub-rectangle lands only on its destination.
    DispSurface* small = Surface(3, 1, 9);
    Rect top{0, 0, 6, 1};
    Rect dest{0, 0, 3, 1};
    ASSERT_TRUE(DispStretch(small, &dest, big, &top, false));
    EXPECT_EQ(Pixels(small), (std::vector<uint8_t>{1, 2, 3}));
    // Columns 1 and 2 of the small surface hold 2 and 3. They go to columns 1 and 2 of row 1,
    // turning 1 1 2 2 3 3 into 1 2 3 2 3 3, while row 0 must not change.
    Rect part{1, 0, 3, 1};
    Rect two{1, 1, 3, 2};
    ASSERT_TRUE(DispStretch(big, &two, small, &part, false));
    std::vector<uint8_t> p = Pixels(big);
    EXPECT_EQ((std::vector<uint8_t>(p.begin() + 6, p.begin() + 12)), (std::vector<uint8_t>{1, 2, 3, 2, 3, 3}));
    EXPECT_EQ((std::vector<uint8_t>(p.begin(), p.begin() + 6)), (std::vector<uint8_t>{1, 1, 2, 2, 3, 3}));
}

TEST_F(Display, FlipTurnsTheChainAndTheBackBufferNamesTheNext) {
    const Rect all{0, 0, 320, 240};
    // Captures by reference, so it follows primary when the test replaces it further down.
    auto front = [&] { return Pixels(primary)[0]; };
    // Call the buffers A, B and C, with A in front. The fills go to B, C and then A, and each flip
    // brings the buffer just filled to the front. After the third flip the back buffer is B again,
    // still holding 1.
    ASSERT_TRUE(DispFill(back, all, 1));
    ASSERT_TRUE(DispFlip(primary));
    EXPECT_EQ(front(), 1);
    EXPECT_EQ(DispGetBackBuffer(primary), back) << "the handle stays the same object";
    EXPECT_EQ(Pixels(back)[0], 0) << "the second back buffer was never drawn";
    ASSERT_TRUE(DispFill(back, all, 2));
    ASSERT_TRUE(DispFlip(primary));
    EXPECT_EQ(front(), 2);
    EXPECT_EQ(Pixels(back)[0], 0) << "the old front buffer comes round last";
    ASSERT_TRUE(DispFill(back, all, 3));
    ASSERT_TRUE(DispFlip(primary));
    EXPECT_EQ(front(), 3);
    EXPECT_EQ(Pixels(back)[0], 1) << "a chain of three: the first frame's buffer is drawn again";

    // One back buffer swaps; none cannot flip.
    DispReleasePalette(palette);
    DispReleaseSurface(primary);
    primary = DispCreatePrimary(dev, 1);
    ASSERT_NE(primary, nullptr);
    // TearDown releases whatever this field holds, and the old handle has already been given up
    // above.
    palette = nullptr;
    back = DispGetBackBuffer(primary);
    ASSERT_TRUE(DispFill(back, all, 4));
    ASSERT_TRUE(DispFlip(primary));
    EXPECT_EQ(front(), 4);
    // Nothing is drawn between the two flips, so the second one brings back the first front
    // buffer, which is still 0.
    ASSERT_TRUE(DispFlip(primary));
    EXPECT_EQ(front(), 0);
    DispReleaseSurface(primary);
    primary = DispCreatePrimary(dev, 0);
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(DispGetBackBuffer(primary), nullptr);
    EXPECT_FALSE(DispFlip(primary));
}

TEST_F(Display, LostSurfacesRefuseWorkUntilRestored) {
    DispSurface* sheet = Surface(4, 4, 5);
    const Rect r{0, 0, 4, 4};
    DispLockInfo info{};

    // The loss is set on the primary, but the calls below use the back buffer both as source and
    // as destination: either side being lost is enough to refuse the work.
    HeadlessLoseSurface(primary);
    EXPECT_TRUE(DispIsLost(primary));
    EXPECT_TRUE(DispIsLost(back)) << "the chain is lost with its primary";
    EXPECT_FALSE(DispIsLost(sheet));
    EXPECT_FALSE(DispFill(back, r, 1));
    EXPECT_FALSE(DispCopy(back, 0, 0, sheet, r, false));
    EXPECT_FALSE(DispCopy(sheet, 0, 0, back, r, false));
    EXPECT_FALSE(DispStretch(primary, nullptr, back, nullptr, false));
    EXPECT_FALSE(DispLock(back, &info));
    EXPECT_FALSE(DispFlip(primary));
    // Restoring the primary restores its back buffers too. Only their use is checked afterwards,
    // not whether the old pixels survived.
    EXPECT_TRUE(DispRestore(primary));
    EXPECT_FALSE(DispIsLost(back));
    EXPECT_TRUE(DispCopy(back, 0, 0, sheet, r, false));
    EXPECT_TRUE(DispFlip(primary));

    // A surface outside the chain is lost and restored on its own, and the primary stays usable.
    HeadlessLoseSurface(sheet);
    EXPECT_TRUE(DispIsLost(sheet));
    EXPECT_FALSE(DispIsLost(primary));
    EXPECT_FALSE(DispCopy(back, 0, 0, sheet, r, false));
    EXPECT_FALSE(DispLock(sheet, &info));
    EXPECT_TRUE(DispRestore(sheet));
    EXPECT_TRUE(DispLock(sheet, &info));
    DispUnlock(sheet);
}

TEST_F(Display, ModesAreOnlyTheTwoOfferedOnes) {
    EXPECT_FALSE(DispSetMode(dev, 319, 240, 8));
    EXPECT_FALSE(DispSetMode(dev, 320, 240, 16));
    EXPECT_FALSE(DispSetMode(dev, 800, 600, 8));
    // The first flag offers 320x240 and the second 640x480.
    HeadlessOfferModes(false, true);
    EXPECT_FALSE(DispSetMode(dev, 320, 240, 8));
    EXPECT_TRUE(DispSetMode(dev, 640, 480, 8));
    // A primary takes its size from the mode set when it is created, so a new one is needed to see
    // 640x480. TearDown releases the replacement.
    DispReleaseSurface(primary);
    primary = DispCreatePrimary(dev, 2);
    ASSERT_NE(primary, nullptr);
    DispLockInfo info{};
    ASSERT_TRUE(DispLock(primary, &info));
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 480);
    DispUnlock(primary);
    HeadlessOfferModes(false, false);
    EXPECT_FALSE(DispSetMode(dev, 640, 480, 8));

    uint32_t hz = 0;
    HeadlessSetRefreshRate(85, true);
    EXPECT_TRUE(DispGetRefreshRate(dev, &hz));
    EXPECT_EQ(hz, 85u);
    HeadlessSetRefreshRate(85, false);
    EXPECT_FALSE(DispGetRefreshRate(dev, &hz));
}

TEST_F(Display, FaultsFailOneCallEach) {
    // A count of 1 makes the next call of that kind fail and lets the one after it succeed. The
    // video fault leaves system-memory surfaces alone.
    HeadlessFailAt(FAULT_SURFACE_VIDEO, 1);
    EXPECT_EQ(DispCreateSurface(dev, 8, 8, false), nullptr);
    DispSurface* s = DispCreateSurface(dev, 8, 8, true);
    ASSERT_NE(s, nullptr) << "system memory is still there";
    // Created without the Surface helper, so it has to be added by hand to be released.
    surfaces.push_back(s);
    HeadlessFailAt(FAULT_SURFACE_SYSTEM, 1);
    EXPECT_EQ(DispCreateSurface(dev, 8, 8, true), nullptr);
    HeadlessFailAt(FAULT_COLORKEY, 1);
    EXPECT_FALSE(DispSetColorKey(s));
    EXPECT_TRUE(DispSetColorKey(s));
    HeadlessFailAt(FAULT_LOCK, 1);
    DispLockInfo info{};
    EXPECT_FALSE(DispLock(s, &info));
    EXPECT_TRUE(DispLock(s, &info));
    DispUnlock(s);
    HeadlessFailAt(FAULT_DISP_BACKBUFFER, 1);
    EXPECT_EQ(DispGetBackBuffer(primary), nullptr);
    EXPECT_EQ(DispGetBackBuffer(primary), back);
}

// Does without the fixture, whose TearDown requires a count of 0, because here the device is
// released while objects are still alive.
TEST(DisplayRelease, DeviceAnswersTheObjectsStillAlive) {
    HeadlessReset();
    DispDevice* dev = DispCreate();
    ASSERT_TRUE(DispSetMode(dev, 320, 240, 8));
    DispSurface* primary = DispCreatePrimary(dev, 2);
    PalEntry entries[256] = {};
    DispPalette* palette = DispCreatePalette(dev, entries);
    DispSurface* a = DispCreateSurface(dev, 4, 4, false);
    DispSurface* b = DispCreateSurface(dev, 4, 4, true);
    ASSERT_TRUE(primary && palette && a && b);
    ASSERT_TRUE(DispAttachPalette(primary, palette));
    DispReleaseSurface(a);
    DispReleaseSurface(DispGetBackBuffer(primary));  // belongs to the chain: no effect
    DispReleasePalette(palette);                     // still held by the primary
    // The back buffer is not counted apart from its primary. The palette is counted because the
    // primary's reference keeps it alive after the test's own has been released.
    EXPECT_EQ(DispReleaseDevice(dev), 3) << "primary, the attached palette and b";
    DispReleaseSurface(b);
    DispReleaseSurface(primary);  // the last object takes the display object with it

    dev = DispCreate();
    EXPECT_EQ(DispReleaseDevice(dev), 0);
    HeadlessFailAt(FAULT_DISP_CREATE, 1);
    EXPECT_EQ(DispCreate(), nullptr);
}

TEST_F(Display, PaletteEntriesChangeTheDisplayPaletteWithinRange) {
    PalEntry red[2] = {{255, 0, 0, 0}, {250, 1, 2, 0}};
    // Entries 254 and 255 are the last two, so this range just fits. The same two entries from 255
    // would end at 257 and are refused.
    EXPECT_TRUE(DispSetPaletteEntries(palette, 254, 2, red));
    EXPECT_FALSE(DispSetPaletteEntries(palette, 255, 2, red));
    EXPECT_FALSE(DispSetPaletteEntries(palette, -1, 1, red));
    EXPECT_FALSE(DispSetPaletteEntries(palette, 0, -1, red));
    WinMessage msg;
    WinPeekMessage(&msg);
    // The test draws and flips nothing, so the palette change alone must reach this frame.
    const HeadlessFrame& frame = HeadlessLastFrame();
    EXPECT_EQ(frame.palette[254].red, 255);
    // Had the refused call at 255 written its first entry, this would be 255 instead of 250.
    EXPECT_EQ(frame.palette[255].red, 250);
    EXPECT_EQ(frame.palette[255].blue, 2);
    EXPECT_EQ(frame.palette[253].red, 0);
}

}  // namespace
