// Loading stage files: the stage-number rule, the bytes the loader ignores, the grid it builds, every
// rejection, and running out of memory half-way.
#include "support/stage_fixture.h"

namespace stage_test {
namespace {

using StageFile = StageTest;

// A well-formed 32x32 stage whose codes differ from tile to tile (all 0..15, many of them free).
StageBytes PatternedStage() {
    // The zero fill sets only the size and header, since the loop below overwrites each tile.
    StageBytes file(32, 32, 0);
    for (int32_t r = 0; r < 32; ++r) {
        for (int32_t c = 0; c < 32; ++c) {
            // 7 shares no factor with 16, so any 16 neighbouring tiles of a row hold all 16 codes,
            // and a swapped or shifted row or column shows up. Tile (5, 7), for example, gets (35
            // + 21) % 16 = 8.
            file.At(c, r) = uint8_t((c * 7 + r * 3) % 16);
        }
    }
    return file;
}

// The file is picked by (stage - 1) % 5: stage 5 takes the last file, stage 6 wraps to the first,
// and stage 12 gives 11 % 5 = 1, the second.
TEST_F(StageFile, StageNumbersCycleThroughTheFiveFiles) {
    const struct {
        int32_t stage;
        const char* file;
    } cases[] = {
        {1, "data\\ステージ１.bgd"},
        {5, "data\\ステージ５.bgd"},
        {6, "data\\ステージ１.bgd"},
        {12, "data\\ステージ２.bgd"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(StageFileFor(c.stage), c.file) << "stage " << c.stage;
    }
}

TEST_F(StageFile, GridIsReadRowByRowWhateverTheIgnoredBytesHold) {
    StageBytes plain = PatternedStage();
    StageBytes noisy = plain;
    // Bytes 0 to 523 come before the header, so none of them may influence the load.
    for (size_t i = 0; i < 524; ++i) {
        noisy.bytes[i] = uint8_t(i * 13 + 5);
    }
    // The header's four used fields end at 524 + 16 = 540. The other 44 bytes, up to the grid at
    // 584, may hold anything.
    for (size_t i = 524 + 16; i < 584; ++i) {
        noisy.bytes[i] = uint8_t(0xA5 ^ i);
    }
    noisy.bytes.insert(noisy.bytes.end(), {200, 201, 202});  // trailing bytes are never read

    // Both files are compared with the plain grid, so the noise must change neither the sizes nor
    // a single tile.
    for (const StageBytes* file : {&plain, &noisy}) {
        ASSERT_TRUE(LoadMapBytes(&StageMap, file->bytes));
        EXPECT_EQ(StageMap.width, 32);
        EXPECT_EQ(StageMap.height, 32);
        EXPECT_EQ(StageMap.pixelWidth, 1024);
        EXPECT_EQ(StageMap.pixelHeight, 1024);
        for (int32_t r = 0; r < 32; ++r) {
            for (int32_t c = 0; c < 32; ++c) {
                ASSERT_EQ(TileAt(c, r), plain.At(c, r)) << "column " << c << " row " << r;
            }
        }
        // Releases this grid before the next pass loads into the same map.
        FreeMapData(&StageMap);
    }
}

TEST_F(StageFile, FreeEmptiesTheGridKeepsThePixelSizeAndMayRunTwice) {
    LoadGrid(StageBytes(64, 32, 0));
    FreeMapData(&StageMap);
    EXPECT_EQ(StageMap.rows, nullptr);
    EXPECT_EQ(StageMap.width, 0);
    EXPECT_EQ(StageMap.height, 0);
    // 64 tiles * 32 pixels = 2048: the pixel size outlives the grid, while the tile counts drop to
    // 0.
    EXPECT_EQ(StageMap.pixelWidth, 2048);
    EXPECT_EQ(StageMap.pixelHeight, 1024);
    // The second call meets a null row array and must leave everything as it is.
    FreeMapData(&StageMap);
    EXPECT_EQ(StageMap.rows, nullptr);
    EXPECT_EQ(StageMap.pixelWidth, 2048);
}

TEST_F(StageFile, MalformedFilesAreRejectedBeforeAnythingIsAllocated) {
    const struct {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; each one damages
        // a fresh, valid 32x32 file.
        void (*spoil)(StageBytes&);
    } cases[] = {
        {"header cut short", [](StageBytes& f) { f.bytes.resize(583); }},
        {"width not a power of two",
         [](StageBytes& f) {
             f.SetHeader(0, 48);
             // The pixel width follows the tile width, so the rule of 32 pixels a tile still holds
             // and cannot be the reason for the rejection. The width and height cases below do the
             // same.
             f.SetHeader(2, 48 * 32);
         }},
        {"width 0",
         [](StageBytes& f) {
             f.SetHeader(0, 0);
             f.SetHeader(2, 0);
         }},
        {"width 1024",
         [](StageBytes& f) {
             f.SetHeader(0, 1024);
             f.SetHeader(2, 1024 * 32);
         }},
        {"negative height",
         [](StageBytes& f) {
             f.SetHeader(1, -32);
             f.SetHeader(3, -32 * 32);
         }},
        {"pixel width not 32 per tile", [](StageBytes& f) { f.SetHeader(2, 32 * 32 + 1); }},
        {"pixel height not 32 per tile", [](StageBytes& f) { f.SetHeader(3, 16 * 32); }},
        {"grid one byte short", [](StageBytes& f) { f.bytes.pop_back(); }},
        {"code above 15", [](StageBytes& f) { f.At(31, 31) = 16; }},
        {"only 100 free tiles",
         [](StageBytes& f) {
             // Code 1 is not free, so only the tiles set in the loop count. They fill rows 0 to 2
             // and four columns of row 3, alternating between the free codes 0 and 9.
             std::fill(f.bytes.begin() + 584, f.bytes.end(), uint8_t(1));
             for (int i = 0; i < 100; ++i) {
                 f.At(i % 32, i / 32) = uint8_t(i % 2 == 0 ? 0 : 9);
             }
         }},
        {"world under 1024 pixels both ways",
         [](StageBytes& f) {
             // 16 tiles are 512 pixels each way. One long side is enough to pass, as the 1 by 512
             // stage in the next test shows.
             StageBytes small(16, 16, 0);
             f = small;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the counters and traces of the previous case, so the checks below see this load
        // alone.
        HeadlessReset();
        StageBytes file(32, 32, 0);
        c.spoil(file);
        EXPECT_FALSE(LoadMapBytes(&StageMap, file.bytes));
        EXPECT_EQ(StageMap.rows, nullptr);
        // Zero allocation checks means the whole file was validated before the first block was
        // requested, so a rejected file leaves nothing to free.
        EXPECT_EQ(HeadlessFaultChecks(), 0) << "no heap block was asked for";
        EXPECT_FALSE(HeadlessDebugLines().empty()) << "the reason is traced";
        EXPECT_TRUE(HeadlessMessageBoxes().empty());
    }
}

TEST_F(StageFile, EdgesOfTheChecksAreAccepted) {
    const struct {
        const char* what;
        StageBytes file;
    } cases[] = {
        {"101 free tiles",
         [] {
             // Code 13 is not free, which leaves exactly the 101 zero tiles: one more than the
             // count rejected above.
             StageBytes f(32, 32, 13);
             for (int i = 0; i < 101; ++i) {
                 f.At(i % 32, i / 32) = 0;
             }
             return f;
         }()},
        {"1024 wide, 128 high", StageBytes(32, 4, 0)},
        {"1 wide, 512 high", StageBytes(1, 512, 0)},
        {"512 by 512", StageBytes(512, 512, 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(LoadMapBytes(&StageMap, c.file.bytes));
        EXPECT_EQ(StageMap.width, c.file.width);
        FreeMapData(&StageMap);
    }
}

TEST_F(StageFile, OutOfMemoryShowsTheBoxAndAsksToClose) {
    // Block 1 is the row array; block 3 the second row.
    for (int failing : {1, 3}) {
        SCOPED_TRACE(failing);
        // Drops the message box and the queued close request of the previous round, which would
        // otherwise be counted again.
        HeadlessReset();
        HeadlessFailAt(FAULT_MEM_ALLOC, failing);
        EXPECT_FALSE(LoadMapBytes(&StageMap, PatternedStage().bytes));

        ASSERT_EQ(HeadlessMessageBoxes().size(), 1u);
        EXPECT_EQ(HeadlessMessageBoxes()[0].text, "メモリ不足！再起動してください！");
        EXPECT_EQ(HeadlessMessageBoxes()[0].caption, "エラー");
        // The loader only queues the close request; the test takes it from the queue itself.
        WinMessage msg{};
        ASSERT_TRUE(WinPeekMessage(&msg));
        EXPECT_EQ(msg.kind, MSG_CLOSE);

        if (failing == 3) {
            ASSERT_NE(StageMap.rows, nullptr);
            EXPECT_NE(StageMap.rows[0], nullptr) << "rows got so far stay for FreeMapData";
            // The row that failed reads as null, so a partly built grid can be told from a full
            // one and released by the same FreeMapData call.
            EXPECT_EQ(StageMap.rows[1], nullptr);
        } else {
            EXPECT_EQ(StageMap.rows, nullptr);
        }
        FreeMapData(&StageMap);
        EXPECT_EQ(StageMap.rows, nullptr);
    }
}

TEST_F(StageFile, LoadsFromTheDataFolderAndFailsQuietlyWithoutAFile) {
    velmora_test::TempFolder dir("velmora-stage");
    dir.Enter();
    // The folder is still empty here, so the load fails for want of a file, and unlike running out
    // of memory it shows no box.
    EXPECT_FALSE(LoadMapData(&StageMap, StageFiles[0]));
    EXPECT_TRUE(HeadlessMessageBoxes().empty());

    StageBytes file = PatternedStage();
    dir.WriteGameFile(StageFiles[0], file.bytes);
    ASSERT_TRUE(LoadMapData(&StageMap, StageFiles[0]));
    EXPECT_EQ(StageMap.width, 32);
    EXPECT_EQ(TileAt(5, 7), file.At(5, 7));
}

}  // namespace
}  // namespace stage_test
