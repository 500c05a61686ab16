// Off-screen surfaces and bitmap files: the retry in system memory and the placement each loader
// records, the bottom-up copy, bad or missing files, a lock that fails while loading, the slots and the
// game palette read from a colour table.
#include <filesystem>

#include "gfx_fixture.h"

namespace {

using gfx_test::GraphicsTest;
using gfx_test::Pattern;
using gfx_test::PatternBitmap;
using gfx_test::ReadPixels;

// Every test here starts with a working display, because SetUp runs StartDisplay after the base
// fixture. Tests that need a clean trace or a fresh device partway through call StartDisplayAgain.
class Surfaces : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        StartDisplay();
    }

    // A fresh device and display, after giving back whatever the last case made.
    static void StartDisplayAgain() {
        // The release must come first: it works from the global records, and clearing those
        // beforehand would lose the handles of surfaces that are still alive.
        DDRelease();
        HeadlessReset();
        ResetGraphicsGlobals();
        StartDisplay();
    }
};

// One placement request and what each creation routine notes in `sysMemory`. The two expectations
// differ when the retry changes the placement: DDCreateSurface records where the surface ended up,
// DDCreateSurfaceFromFile what the caller asked for. With video memory full and 0 asked, they
// record 1 and 0.
struct PlacementCase {
    const char* name;
    int32_t asked;
    bool videoFull;
    bool systemFailsOnce;
    int32_t recordedByCreate;    // DDCreateSurface
    int32_t recordedByFromFile;  // DDCreateSurfaceFromFile
};

TEST_F(Surfaces, RetriesOnceInSystemMemoryAndRecordsThePlacement) {
    WriteFile("bmp\\a.bmp", PatternBitmap(8, 4));
    const PlacementCase cases[] = {
        {"video memory with room", 0, false, false, 0, 0},
        {"video memory full", 0, true, false, 1, 0},
        {"system memory asked", 1, false, false, 1, 1},
        {"system memory asked, the first try fails", 1, false, true, 1, 1},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool fromFile : {false, true}) {
            SCOPED_TRACE(fromFile ? "from file" : "blank");
            // Both fault points are set on every pass, with 0 for no failure, since nothing resets
            // the device inside these loops. The video fault keeps failing, while the system
            // memory fault hits only the first try and so leaves the retry to succeed.
            HeadlessFailAt(FAULT_SURFACE_VIDEO, c.videoFull ? 1 : 0, c.videoFull);
            HeadlessFailAt(FAULT_SURFACE_SYSTEM, c.systemFailsOnce ? 1 : 0);
            GfxSurface record{};
            if (fromFile) {
                ASSERT_EQ(DDCreateSurfaceFromFile(&record, "bmp\\a.bmp", 0, c.asked), DDSURF_OK);
                EXPECT_EQ(record.sysMemory, c.recordedByFromFile);
                EXPECT_STREQ(record.fileName, "bmp\\a.bmp");
            } else {
                ASSERT_TRUE(DDCreateSurface(&record, 8, 4, 0, c.asked));
                EXPECT_EQ(record.sysMemory, c.recordedByCreate);
                EXPECT_STREQ(record.fileName, "");
            }
            EXPECT_NE(record.surface, nullptr);
            // The display stays up for the whole test, so each pass gives its surface back itself.
            // The release also clears the handle in the record.
            DDReleaseSurface(&record);
            EXPECT_EQ(record.surface, nullptr);
        }
    }
}

// Covers both routines when no retry is left, and when the surface is made but its colour key is
// refused.
TEST_F(Surfaces, ASecondFailedCreationOrAFailedKeyGivesCode4) {
    WriteFile("bmp\\a.bmp", PatternBitmap(8, 4));
    struct {
        const char* name;
        FaultPoint fault;
        int32_t asked;
    } cases[] = {
        {"video then system memory full", FAULT_SURFACE_SYSTEM, 0},
        {"system memory full twice", FAULT_SURFACE_SYSTEM, 1},
        {"colour key refused", FAULT_COLORKEY, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartDisplayAgain();
        // Video memory fails in every case, so a request for it always falls through to the system
        // memory retry. In the colour key case that retry succeeds, and the finished surface then
        // has to be given back when the key is refused.
        HeadlessFailAt(FAULT_SURFACE_VIDEO, 1, true);
        // The fault stays armed, so it stops the retry as well as the first try, and still holds
        // for the second routine called below.
        HeadlessFailAt(c.fault, 1, true);
        GfxSurface record{};
        EXPECT_FALSE(DDCreateSurface(&record, 8, 4, 1, c.asked));
        EXPECT_EQ(record.surface, nullptr);
        EXPECT_EQ(DDCreateSurfaceFromFile(&record, "bmp\\a.bmp", 1, c.asked), DDSURF_CREATE_FAILED);
        EXPECT_EQ(record.surface, nullptr);
        EXPECT_FALSE(DDCheckSurfaceResult(DDSURF_CREATE_FAILED));
        // Exactly one line after two failed creations: the text comes from DDCheckSurfaceResult,
        // not from the creation routines.
        EXPECT_EQ(HeadlessDebugLines(), std::vector<std::string>{"CREATESURFACE_ERR"});
        // Nothing half made was kept: the display object has nothing alive when released.
        DDRelease();
        EXPECT_TRUE(HeadlessMessageBoxes().empty());
    }
}

// A bitmap file stores its bottom row first, so surface row 0 must come from the last stored row.
// Comparing every pixel with Pattern would expose a picture loaded upside down.
TEST_F(Surfaces, BitmapRowsAreCopiedTopRowFromTheLastStoredRow) {
    // 100 is not a multiple of 4: every stored row carries padding that must not be copied.
    WriteFile("bmp\\picture.bmp", PatternBitmap(100, 50));
    GfxSurface record{};
    ASSERT_EQ(DDCreateSurfaceFromFile(&record, "bmp\\picture.bmp", 1, 0), DDSURF_OK);
    EXPECT_EQ(record.width, 100);
    EXPECT_EQ(record.height, 50);
    const gfx_test::Pixels pixels = ReadPixels(record.surface);
    ASSERT_EQ(pixels.width, 100);
    ASSERT_EQ(pixels.height, 50);
    // Mismatches are counted so that a bad copy gives one failure instead of up to 5000.
    int wrong = 0;
    for (int32_t y = 0; y < 50; ++y) {
        for (int32_t x = 0; x < 100; ++x) {
            wrong += pixels.at(x, y) != Pattern(x, y);
        }
    }
    EXPECT_EQ(wrong, 0);
    DDReleaseSurface(&record);
}

// A picture whose colour table holds only its first 16 colours (a file header declaring 16 colours
// used): its indices load like any other, but it cannot give the 256 colours of the game palette.
TEST_F(Surfaces, AShortColourTableLoadsThePictureButNotThePalette) {
    BitmapFile file = gfx_test::PatternBitmapFile(8, 4);
    file.colours = 16;
    WriteFile("bmp\\sixteen.bmp", file.Build());

    GfxSurface record{};
    ASSERT_TRUE(DDCheckSurfaceResult(DDCreateSurfaceFromFile(&record, "bmp\\sixteen.bmp", 1, 0)));
    const gfx_test::Pixels pixels = ReadPixels(record.surface);
    EXPECT_EQ(pixels.at(0, 0), Pattern(0, 0));
    EXPECT_EQ(pixels.at(7, 3), Pattern(7, 3));
    DDReleaseSurface(&record);

    // Entry 200 lies far beyond the 16 colours in the file, and a refused table must leave it as
    // it was.
    const PalEntry before = BasePalette[200];
    EXPECT_FALSE(DDLoadPaletteFromFile(BasePalette, "bmp\\sixteen.bmp"));
    EXPECT_EQ(std::memcmp(&BasePalette[200], &before, sizeof before), 0);
}

TEST_F(Surfaces, LoadingIntoAnExistingSurfaceCopiesWhatFitsAndNamesTheFile) {
    WriteFile("bmp\\big.bmp", PatternBitmap(40, 30));
    GfxSurface record{};
    ASSERT_TRUE(DDCreateSurface(&record, 16, 8, 0, 1));
    ASSERT_TRUE(DDLoadBitmap(&record, "bmp\\big.bmp"));
    EXPECT_STREQ(record.fileName, "bmp\\big.bmp");
    // The record takes the size of the picture, 40x30, although the surface behind it is still
    // 16x8. After such a load the record's size cannot be used as the surface's bounds.
    EXPECT_EQ(record.width, 40);
    EXPECT_EQ(record.height, 30);
    const gfx_test::Pixels pixels = ReadPixels(record.surface);
    ASSERT_EQ(pixels.width, 16);
    EXPECT_EQ(pixels.at(0, 0), Pattern(0, 0));
    // The surface's last pixel holds the picture's pixel at the same position, so the picture is
    // cut at the right and bottom, not scaled.
    EXPECT_EQ(pixels.at(15, 7), Pattern(15, 7));

    // Reloading reads the record's own file again.
    gfx_test::Paint(record.surface, [](int32_t, int32_t) { return uint8_t(9); });
    ASSERT_TRUE(DDReloadBitmap(&record));
    EXPECT_EQ(ReadPixels(record.surface).at(15, 7), Pattern(15, 7));
    DDReleaseSurface(&record);
}

TEST_F(Surfaces, AFailedLockWhileLoadingCopiesNothingAndStillSucceeds) {
    WriteFile("bmp\\a.bmp", PatternBitmap(8, 4));
    GfxSurface record{};
    // Only the first lock fails, which is the loader's own. The result is still DDSURF_OK, so a
    // caller cannot tell from it that the picture was never copied.
    HeadlessFailAt(FAULT_LOCK, 1);
    ASSERT_EQ(DDCreateSurfaceFromFile(&record, "bmp\\a.bmp", 0, 0), DDSURF_OK);
    const gfx_test::Pixels pixels = ReadPixels(record.surface);
    EXPECT_EQ(pixels.data, std::vector<uint8_t>(8 * 4, 0));  // still the creation's fill
    DDReleaseSurface(&record);
}

TEST_F(Surfaces, BadOrMissingBitmapFilesGiveLoadimageErr) {
    const std::vector<uint8_t> whole = PatternBitmap(16, 16);
    // Rows are 16 bytes here, so dropping 40 bytes removes two and a half of them while the
    // headers stay whole.
    const std::vector<uint8_t> truncated(whole.begin(), whole.end() - 40);  // rows cut short
    std::vector<uint8_t> fourBit = whole;
    // Only the bit count changes; the rest of the file still describes an 8-bit picture.
    SetLe16(&fourBit, BMP_AT_BIT_COUNT, 4);
    WriteFile("bmp\\truncated.bmp", truncated);
    WriteFile("bmp\\four.bmp", fourBit);
    WriteFile("bmp\\empty.bmp", {});
    // 4 + 300 + 4 = 308 characters, longer than the 260 of MAX_PATH on Windows.
    const std::string longName = "bmp\\" + std::string(300, 'x') + ".bmp";
    for (const char* name :
         {"bmp\\missing.bmp", "bmp\\truncated.bmp", "bmp\\four.bmp", "bmp\\empty.bmp", longName.c_str()}) {
        SCOPED_TRACE(name);
        // A fresh device empties the debug lines, so the comparison below sees this file's text
        // alone.
        StartDisplayAgain();
        GfxSurface record{};
        EXPECT_FALSE(DDCheckSurfaceResult(DDCreateSurfaceFromFile(&record, name, 1, 0)));
        EXPECT_EQ(record.surface, nullptr);
        EXPECT_EQ(HeadlessDebugLines(), std::vector<std::string>{"LOADIMAGE_ERR"});
        EXPECT_FALSE(DDLoadBitmap(&record, name));
        EXPECT_FALSE(DDLoadPaletteFromFile(BasePalette, name));
    }
    EXPECT_TRUE(DDCheckSurfaceResult(DDSURF_OK));
}

TEST_F(Surfaces, SlotsLoadTheirRowOfTheTable) {
    WriteFile(BitmapTable[SLOT_ENEMY].fileName, PatternBitmap(64, 32));
    ASSERT_TRUE(DDLoadSlot(SLOT_ENEMY));
    const GfxSurface& slot = BitmapSurfaces[SLOT_ENEMY];
    EXPECT_STREQ(slot.fileName, BitmapTable[SLOT_ENEMY].fileName);
    // This slot lives in system memory, so recovery from a lost display restores the surface
    // without reading its file again.
    EXPECT_EQ(slot.sysMemory, 1);
    EXPECT_EQ(slot.width, 64);

    // A keyed slot leaves its index-0 pixels out of a keyed copy.
    GfxSurface dest{};
    ASSERT_TRUE(DDCreateSurface(&dest, 64, 32, 0, 0));
    DDFillRect(&dest, 0, 0, 64, 32, 5);
    // Plants a single key pixel. After the keyed copy (0, 0) must still show the fill of 5, while
    // its neighbour (1, 0) is drawn as usual.
    DDFillRect(&BitmapSurfaces[SLOT_ENEMY], 0, 0, 1, 1, 0);
    DDBltClip(&dest, 0, 0, 64, 32, &BitmapSurfaces[SLOT_ENEMY], 0, 0, 1);
    const gfx_test::Pixels pixels = ReadPixels(dest.surface);
    EXPECT_EQ(pixels.at(0, 0), 5);
    EXPECT_EQ(pixels.at(1, 0), Pattern(1, 0));
    DDReleaseSurface(&dest);

    // A missing file, the work slot without a file and a slot that does not exist all fail.
    for (int bad : {SLOT_TITLE, SLOT_WORK, -1, BITMAP_SLOTS}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(DDLoadSlot(bad));
        // Only the last line is compared, because the lines pile up from one pass to the next.
        EXPECT_EQ(HeadlessDebugLines().back(), "LOADIMAGE_ERR");
    }
    EXPECT_EQ(BitmapSurfaces[SLOT_TITLE].surface, nullptr);
}

TEST_F(Surfaces, ThePaletteComesFromTheColourTableAndIsShownAtOnce) {
    // The three channels run differently, so a swapped pair would show: entry 100 is red 100,
    // green 155 and blue 300 - 256 = 44. The flags are 0 here, yet 1 is expected after loading, so
    // that value comes from the loader and not from the file.
    auto colour = [](int i) { return PalEntry{uint8_t(i), uint8_t(255 - i), uint8_t(i * 3), 0}; };
    WriteFile("bmp\\palette.bmp", BitmapFile{4, 4, Pattern, colour}.Build());
    ASSERT_TRUE(DDLoadPaletteFromFile(BasePalette, "bmp\\palette.bmp"));
    // Nothing is presented in between: loading the palette must itself have sent it to the
    // display.
    LetDeviceShow();
    const HeadlessFrame& shown = HeadlessLastFrame();
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        const PalEntry want = colour(i);
        EXPECT_EQ(BasePalette[i].red, want.red);
        EXPECT_EQ(BasePalette[i].green, want.green);
        EXPECT_EQ(BasePalette[i].blue, want.blue);
        EXPECT_EQ(BasePalette[i].flags, 1);
        EXPECT_EQ(std::memcmp(&shown.palette[i], &BasePalette[i], sizeof(PalEntry)), 0);
    }
}

}  // namespace
