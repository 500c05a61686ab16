// Hostile data files: every file the game reads replaced by nothing, a folder, an empty file, its first
// half, itself made huge, a pipe, a device or a link to nothing, on the whole way from start-up to a
// set-up stage; and, reader by reader, the hostile cases the
// readers' own tests do not already try (the palette path, the translucency table, the record, the
// settings file, stage headers and every prefix of a stage, files past the readers' caps, and WAVs that
// the reader takes but the sound device refuses).
#include <climits>
#include <cstring>
#include <optional>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/bitmap.h"
#include "reliability_fixture.h"
#include "stage/stage_check.h"
#include "support/file_builders.h"

namespace reliability {
namespace {

class Hostile : public GameDataTest {};

// ---- Every data file, from start-up to a stage ----

enum class Variant { Missing, Folder, Empty, Half, Huge, Pipe, Device, Dangling };

const char* VariantName(Variant v) {
    switch (v) {
    case Variant::Missing: return "missing";
    case Variant::Folder: return "a folder";
    case Variant::Empty: return "empty";
    case Variant::Half: return "its first half";
    case Variant::Huge: return "itself with 64 MB more (sparse)";
    case Variant::Pipe: return "a pipe without a writer";
    case Variant::Device: return "a link to /dev/zero";
    case Variant::Dangling: return "a link to nothing";
    }
    return "?";
}

// Every variant on this system: pipes, devices and links are tried where the tests make them.
std::vector<Variant> Variants() {
    std::vector<Variant> all = {Variant::Missing, Variant::Folder, Variant::Empty, Variant::Half, Variant::Huge};
#ifndef _WIN32
    all.insert(all.end(), {Variant::Pipe, Variant::Device, Variant::Dangling});
#endif
    return all;
}

void Spoil(const DataFolder& folder, const char* gamePath, Variant v) {
    switch (v) {
    case Variant::Missing: folder.Remove(gamePath); break;
    case Variant::Folder: folder.PutFolder(gamePath); break;
    case Variant::Empty: folder.Put(gamePath, {}); break;
    case Variant::Half: {
        const Bytes whole = folder.Original(gamePath);
        folder.Put(gamePath, Bytes(whole.begin(), whole.begin() + ptrdiff_t(whole.size() / 2)));
        break;
    }
    case Variant::Huge: {
        const Bytes whole = folder.Original(gamePath);
        folder.Put(gamePath, whole);
        fs::resize_file(folder.Host(gamePath), whole.size() + (64u << 20));
        break;
    }
#ifndef _WIN32
    case Variant::Pipe:
        folder.Remove(gamePath);
        ASSERT_EQ(mkfifo(folder.Host(gamePath).c_str(), 0644), 0);
        break;
    case Variant::Device:
        folder.Remove(gamePath);
        fs::create_symlink("/dev/zero", folder.Host(gamePath));
        break;
    case Variant::Dangling:
        folder.Remove(gamePath);
        fs::create_symlink("nothing-here", folder.Host(gamePath));
        break;
#else
    default: break;
#endif
    }
}

struct FileCase {
    std::string path;    // the game path
    int32_t stageNo;     // the stage set up after start-up and the title
    Stop stop;           // where the run stops with this file spoiled (for every variant but `shortOk`)
    std::string last;    // the last text on the debug channel then
    std::string before;  // the text before it ("" when not checked)
    bool shortOk;        // an empty or half file is still taken (the run goes through)
    bool headOnly;       // only the file's head is read, so a huge file is taken as its head
};

std::vector<FileCase> DataFileCases() {
    std::vector<FileCase> cases;
    for (int slot = 0; slot < BITMAP_SLOTS; ++slot) {
        const char* name = BitmapTable[slot].fileName;
        if (name == nullptr) {
            continue;
        }
        Stop stop = slot == SLOT_LETTERS ? Stop::System : slot == SLOT_TITLE ? Stop::Title : Stop::Stage;
        std::string last = "LOADIMAGE_ERR";
        if (slot == SLOT_ACCESSORY) {
            // Its colour table is the game palette, read at start-up.
            stop = Stop::System;
            last = "DDLoadPaletteFromFile失敗";
        }
        cases.push_back({name, 1, stop, last, "", false, false});
    }
    // A short table fills only the start of the table; only a file that cannot be read stops start-up.
    cases.push_back({"bmp\\新半透明パレット.dat", 1, Stop::System, "LoadHalfBlendTable失敗", "", true, true});
    for (const SoundTableRow& row : SoundTable) {
        cases.push_back({row.fileName, 1, Stop::System, "DSCreateBufferGroup失敗！",
                         "DSCreateBufferGropeFromFile失敗！", false, false});
    }
    for (int i = 0; i < STAGE_FILE_COUNT; ++i) {
        cases.push_back({StageFiles[i], i + 1, Stop::Stage, "LoadMapData失敗！", "", false, true});
    }
    // Without a value the first display mode is tried.
    cases.push_back({"Setting.ini", 1, Stop::None, "", "", true, true});
    return cases;
}

// A pipe or a device in a file's place is refused without waiting for it, like a folder; a huge file is
// refused by the readers of whole files and read only as far as its head by the others.
TEST_F(Hostile, EveryDataFileMissingAFolderEmptyHalfHugeAPipeOrADeviceStopsTheRightStepWithItsText) {
    for (const FileCase& c : DataFileCases()) {
        for (Variant v : Variants()) {
            SCOPED_TRACE(c.path + " " + VariantName(v));
            velmora_test::ResetGlobals();
            DataFolder folder;
            Spoil(folder, c.path.c_str(), v);
            const bool readable = v == Variant::Empty || v == Variant::Half;
            const Stop want = (readable && c.shortOk) || (v == Variant::Huge && c.headOnly) ? Stop::None : c.stop;

            const Stop stop = StartToStage(c.stageNo);
            EXPECT_EQ(StopName(stop), std::string(StopName(want)));
            const std::vector<std::string>& lines = HeadlessDebugLines();
            if (want == Stop::None) {
                EXPECT_EQ(StageState.GameState, 1);
                for (const std::string& line : lines) {
                    EXPECT_EQ(line, "DDLoadPaletteFromFile成功") << "no failure text";
                }
            } else {
                ASSERT_FALSE(lines.empty());
                EXPECT_EQ(lines.back(), c.last);
                if (!c.before.empty()) {
                    ASSERT_GE(lines.size(), 3u);
                    EXPECT_EQ(lines[lines.size() - 2], c.before);
                    EXPECT_EQ(lines[lines.size() - 3], c.path + "読み込み失敗！") << "the sound is named";
                }
                if (c.stop == Stop::Stage && c.path.rfind("data\\", 0) == 0 && readable) {
                    // A stage file that is there but malformed also traces why it was refused.
                    ASSERT_GE(lines.size(), 2u);
                    EXPECT_EQ(lines[lines.size() - 2].rfind("LoadMapData: ", 0), 0u) << lines[lines.size() - 2];
                }
            }
            // A refused file never reaches the player: no box, except that nothing runs short of memory.
            EXPECT_TRUE(HeadlessMessageBoxes().empty());
            ReleaseAndExpectNothingLeft();
        }
    }
}

// ---- The palette bitmap ----

// An 8-bit bitmap of w x h pixels of index 1, colour i stored as (blue i, green 255 - i, red 7).
Bytes SmallBitmap(int32_t w, int32_t h) {
    return BitmapFile{w, h, [](int32_t, int32_t) { return uint8_t(1); },
                      [](int i) {
                          return PalEntry{7, uint8_t(255 - i), uint8_t(i), 0};
                      }}
        .Build();
}

TEST_F(Hostile, APaletteBitmapThatCannotBeReadLeavesBothPalettesAsTheyWere) {
    DataFolder folder;
    ASSERT_TRUE(DDInit(DisplayModes));
    const char* path = "bmp\\palette.bmp";
    struct Case {
        const char* what;
        std::optional<Bytes> file;  // nullopt: a folder
    };
    const Bytes good = SmallBitmap(4, 2);
    auto spoilt = [&good](size_t at, uint32_t v) {
        Bytes b = good;
        SetLe32(&b, at, v);
        return b;
    };
    const Case cases[] = {
        {"a folder", std::nullopt},
        {"empty", Bytes{}},
        {"only the file header", Bytes(good.begin(), good.begin() + 14)},
        {"cut inside the colour table", Bytes(good.begin(), good.begin() + 54 + 1000)},
        {"cut inside the rows", Bytes(good.begin(), good.end() - 1)},
        {"4096 by 4096 claimed by a small file",
         [&] {
             Bytes b = spoilt(BMP_AT_WIDTH, BMP_MAX_SIDE);
             SetLe32(&b, BMP_AT_HEIGHT, BMP_MAX_SIDE);
             return b;
         }()},
        {"top-down 4096 rows claimed", spoilt(BMP_AT_HEIGHT, uint32_t(-BMP_MAX_SIDE))},
        {"height INT32_MIN", spoilt(BMP_AT_HEIGHT, uint32_t(INT32_MIN))},
        {"width INT32_MAX", spoilt(BMP_AT_WIDTH, uint32_t(INT32_MAX))},
        {"rows at the very end", spoilt(BMP_AT_BITS_OFFSET, uint32_t(good.size()))},
        {"information header running to 4 GB less 16", spoilt(BMP_AT_INFO_SIZE, 0xFFFFFFF0u)},
    };
    PalEntry sentinel[256];
    for (int i = 0; i < 256; ++i) {
        sentinel[i] = PalEntry{uint8_t(i), 1, 2, 0};
    }
    PalEntry shown[256];
    std::memcpy(shown, DisplayPalette->entries, sizeof shown);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.PutFileOrFolder(path, c.file);
        PalEntry out[256];
        std::memcpy(out, sentinel, sizeof out);
        EXPECT_FALSE(DDLoadPaletteFromFile(out, path));
        EXPECT_EQ(std::memcmp(out, sentinel, sizeof out), 0) << "the game palette is untouched";
        EXPECT_EQ(std::memcmp(DisplayPalette->entries, shown, sizeof shown), 0) << "the display palette is untouched";
    }
    // The same file made whole is read.
    folder.Put(path, good);
    PalEntry out[256];
    ASSERT_TRUE(DDLoadPaletteFromFile(out, path));
    EXPECT_EQ(out[200].blue, 200);
    EXPECT_EQ(out[200].green, 55);
    EXPECT_EQ(DisplayPalette->entries[200].blue, 200);
}

TEST_F(Hostile, BitmapFilesPastTheSizeCapAreRefusedUnread) {
    DataFolder folder;
    const char* path = "bmp\\big.bmp";
    BmpImage image;
    // The widest picture allowed, one row high, is read.
    folder.Put(path, SmallBitmap(BMP_MAX_SIDE, 1));
    ASSERT_TRUE(BmpLoadFile(path, &image));
    EXPECT_EQ(image.width, BMP_MAX_SIDE);
    // A valid header at the head of a file larger than the largest picture could need: refused before
    // anything is read (the file is sparse, so this costs no disk).
    const size_t cap = size_t(BMP_MAX_SIDE) * size_t(BMP_MAX_SIDE) + (1u << 20);
    folder.Put(path, SmallBitmap(4, 4));
    fs::resize_file(folder.Host(path), cap + 1);
    EXPECT_FALSE(BmpLoadFile(path, &image));
    fs::resize_file(folder.Host(path), cap);
    EXPECT_TRUE(BmpLoadFile(path, &image)) << "at the cap the file is read (its gap is ignored)";
    EXPECT_EQ(image.width, 4);
}

// ---- The translucency table ----

TEST_F(Hostile, TheTranslucencyTableFromAFolderAnEmptyOrAOneByteFile) {
    DataFolder folder;
    const char* path = "bmp\\table.dat";
    struct Case {
        const char* what;
        std::optional<Bytes> file;  // nullopt: a folder
        bool read;
        size_t filled;  // bytes of the table taken from the file
    };
    const Case cases[] = {
        {"a folder", std::nullopt, false, 0},
        {"empty: the table stays as it was", Bytes{}, true, 0},
        {"one byte fills one entry", Bytes{0x42}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.PutFileOrFolder(path, c.file);
        std::vector<uint8_t> table(HALF_BLEND_TABLE_SIZE + 8, 0x99);
        EXPECT_EQ(LoadHalfBlendTable(table.data(), path), c.read);
        for (size_t i = 0; i < table.size(); ++i) {
            const uint8_t want = i < c.filled ? (*c.file)[i] : 0x99;
            ASSERT_EQ(table[i], want) << "entry " << i;
        }
    }
}

// ---- The record ----

TEST_F(Hostile, RecordFilesOfOddLengthsOrAFolderPipeOrDeviceWhereTheRecordShouldBe) {
    DataFolder folder;
    struct Case {
        const char* what;
        std::optional<Bytes> file;  // nullopt: a folder
        bool opened;
        int32_t after;  // RecordValue after loading, from 0x11223344
    };
    Bytes hundred(100, 0xEE);
    hundred[0] = 9;
    hundred[1] = 0;
    hundred[2] = 0;
    hundred[3] = 0;
    const Case cases[] = {
        {"a folder", std::nullopt, false, 0x11223344},
        {"one byte replaces the lowest", Bytes{0x05}, true, 0x11223305},
        {"three bytes replace the low three", Bytes{0x01, 0x02, 0x03}, true, 0x11030201},
        {"a hundred bytes: the first four count", hundred, true, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.PutFileOrFolder(RECORD_FILE, c.file);
        RecordValue = 0x11223344;
        EXPECT_EQ(LoadRecord(RECORD_FILE), c.opened);
        EXPECT_EQ(RecordValue, c.after);
    }

#ifndef _WIN32
    // A pipe or a device where the record should be: no record, at once, and a save leaves it there.
    for (const char* what : {"pipe", "device"}) {
        SCOPED_TRACE(what);
        folder.Remove(RECORD_FILE);
        if (std::string(what) == "pipe") {
            ASSERT_EQ(mkfifo(folder.Host(RECORD_FILE).c_str(), 0644), 0);
        } else {
            fs::create_symlink("/dev/zero", folder.Host(RECORD_FILE));
        }
        RecordValue = 0x11223344;
        EXPECT_FALSE(LoadRecord(RECORD_FILE));
        EXPECT_EQ(RecordValue, 0x11223344);
        RecordValue = 0;
        StageNo = 5;
        EXPECT_FALSE(SaveRecord(RECORD_FILE));
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(folder.Host(RECORD_FILE))));
    }
#endif

    // Saving over a folder fails, keeps the folder and leaves nothing else behind but the record's lock.
    folder.PutFolder(RECORD_FILE);
    RecordValue = 0;
    StageNo = 5;
    EXPECT_FALSE(SaveRecord(RECORD_FILE));
    EXPECT_TRUE(fs::is_directory(folder.Host(RECORD_FILE)));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.temp.path / "user_data"), fs::directory_iterator()), 2);
    // A file where the user_data folder should be: nothing can be saved or read.
    fs::remove_all(folder.temp.path / "user_data");
    velmora_test::WriteText(folder.temp.path / "user_data", "not a folder");
    EXPECT_FALSE(SaveRecord(RECORD_FILE));
    EXPECT_FALSE(LoadRecord(RECORD_FILE));
    EXPECT_EQ(velmora_test::ReadBytes(folder.temp.path / "user_data").size(), 12u);
}

// ---- The settings file ----

TEST_F(Hostile, SettingsFromAFolderOrPastTheReadCap) {
    DataFolder folder;
    const fs::path file = folder.temp.path / "Setting.ini";
    int32_t value = 77;

    fs::remove(file);
    fs::create_directory(file);
    EXPECT_FALSE(LoadSetting(&value));
    EXPECT_EQ(value, 77);
    fs::remove(file);

    // Blanks are never stored, so only the read cap (64 KB) keeps an "=" beyond it from being found.
    std::string text(64 * 1024 - 4, ' ');
    velmora_test::WriteText(file, text + "k=5\n");
    EXPECT_TRUE(LoadSetting(&value));
    EXPECT_EQ(value, 5);
    value = 77;
    velmora_test::WriteText(file, text + "    k=5\n");
    EXPECT_FALSE(LoadSetting(&value));
    EXPECT_EQ(value, 77);

    // A huge file is read only as far as its head: the value at its start is found at once.
    velmora_test::WriteText(file, "k=3\n");
    fs::resize_file(file, 64ull << 20);
    EXPECT_TRUE(LoadSetting(&value));
    EXPECT_EQ(value, 3);
    // 64 KB of NUL bytes: no "=" in the buffer's reach.
    velmora_test::WriteBytes(file, Bytes(64 * 1024, 0));
    value = 77;
    EXPECT_FALSE(LoadSetting(&value));
    EXPECT_EQ(value, 77);
}

// ---- Stage files ----

TEST_F(Hostile, EveryPrefixOfARealStageIsRefusedWithAReasonAndNoAllocation) {
    DataFolder folder;
    const Bytes whole = folder.Original(StageFiles[3]);
    ASSERT_GT(whole.size(), STAGE_GRID_OFFSET);
    for (size_t n = 0; n < whole.size(); ++n) {
        HeadlessReset();
        // A copy of exactly n bytes, so a read past its end shows under the address sanitizer.
        const Bytes prefix(whole.begin(), whole.begin() + ptrdiff_t(n));
        StageMapRecord map = {};
        ASSERT_FALSE(LoadMapBytes(&map, prefix)) << n << " bytes";
        ASSERT_EQ(map.rows, nullptr);
        ASSERT_EQ(HeadlessFaultChecks(), 0) << "no block asked for at " << n << " bytes";
        ASSERT_EQ(HeadlessDebugLines().size(), 1u) << n;
        EXPECT_EQ(HeadlessDebugLines()[0], n < STAGE_GRID_OFFSET ? "LoadMapData: the file is shorter than its header"
                                                                 : "LoadMapData: the file is shorter than its grid")
            << n;
    }
    StageMapRecord map = {};
    ASSERT_TRUE(LoadMapBytes(&map, whole));
    FreeMapData(&map);
}

TEST_F(Hostile, StageHeadersWithExtremeSizesAreRefused) {
    DataFolder folder;
    const Bytes whole = folder.Original(StageFiles[0]);
    const size_t header = STAGE_SKIP_BYTES;
    const struct {
        const char* what;
        int field;  // 0 width, 1 height, 2 pixel width, 3 pixel height
        uint32_t value;
        const char* reason;
    } cases[] = {
        {"width INT32_MIN", 0, uint32_t(INT32_MIN),
         "LoadMapData: width and height must be powers of two from 1 to 512"},
        {"width INT32_MAX", 0, uint32_t(INT32_MAX),
         "LoadMapData: width and height must be powers of two from 1 to 512"},
        {"width -1", 0, 0xFFFFFFFFu, "LoadMapData: width and height must be powers of two from 1 to 512"},
        {"height 2^30, a power of two past the cap", 1, 1u << 30,
         "LoadMapData: width and height must be powers of two from 1 to 512"},
        {"height INT32_MIN", 1, uint32_t(INT32_MIN),
         "LoadMapData: width and height must be powers of two from 1 to 512"},
        {"pixel width INT32_MIN", 2, uint32_t(INT32_MIN), "LoadMapData: the pixel size is not 32 times the tile count"},
        {"pixel height 2^32 - 32 (wraps to -32)", 3, 0xFFFFFFE0u,
         "LoadMapData: the pixel size is not 32 times the tile count"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessReset();
        Bytes b = whole;
        SetLe32(&b, header + size_t(c.field) * 4, c.value);
        StageMapRecord map = {};
        EXPECT_FALSE(LoadMapBytes(&map, b));
        EXPECT_EQ(map.rows, nullptr);
        EXPECT_EQ(HeadlessFaultChecks(), 0);
        ASSERT_EQ(HeadlessDebugLines().size(), 1u);
        EXPECT_EQ(HeadlessDebugLines()[0], c.reason);
    }
}

TEST_F(Hostile, AHugeStageFileIsReadOnlyAsFarAsTheLargestGrid) {
    DataFolder folder;
    // The largest grid, then 64 MB more (sparse): only the grid is read.
    StageBytes big(STAGE_MAX_TILES, STAGE_MAX_TILES, 0);
    big.At(STAGE_MAX_TILES - 1, STAGE_MAX_TILES - 1) = 15;
    ASSERT_EQ(big.bytes.size(), STAGE_FILE_MAX_BYTES);
    folder.Put(StageFiles[1], big.bytes);
    fs::resize_file(folder.Host(StageFiles[1]), STAGE_FILE_MAX_BYTES + (64u << 20));
    StageMapRecord map = {};
    ASSERT_TRUE(LoadMapData(&map, StageFiles[1]));
    EXPECT_EQ(map.width, 512);
    EXPECT_EQ(map.rows[511][511], 15);
    FreeMapData(&map);
}

// ---- WAVs ----

TEST_F(Hostile, WavChunksThatLieAboutTheirSizesOrPadding) {
    const Bytes samples = SquareWave8(40);
    const Bytes fmt = FmtChunk(1, 1, 22050, 8);
    const Bytes data = Chunk("data", samples);
    // An odd chunk between "fmt " and "data" without its pad byte: every later header is one byte off.
    Bytes unpadded = Chunk("LIST", Bytes(7, 'x'));
    unpadded.pop_back();
    // A "fmt " chunk whose size runs to 4 GB.
    Bytes hugeFmt = fmt;
    SetLe32(&hugeFmt, 4, 0xFFFFFFFFu);

    const struct {
        const char* what;
        Bytes file;
        bool loads;
    } cases[] = {
        {"odd chunk with its pad byte missing", RiffForm("WAVE", {fmt, unpadded, data}), false},
        {"fmt size 0xFFFFFFFF", RiffForm("WAVE", {hugeFmt, data}), false},
        {"RIFF size 3: no room for the form type", RiffForm("WAVE", {}, 3), false},
        {"only a RIFF header", RiffForm("WAVE", {}), false},
        {"zero-length data", RiffForm("WAVE", {fmt, Chunk("data", {})}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WaveData wave = {};
        const bool loaded = LoadWaveBytes(c.file, &wave);
        EXPECT_EQ(loaded, c.loads);
        if (loaded) {
            EXPECT_NE(wave.samples, nullptr) << "a loaded sound always has a block";
            EXPECT_EQ(wave.size, 0u);
            FreeWaveData(&wave);
        } else {
            EXPECT_EQ(wave.samples, nullptr);
        }
    }
}

TEST_F(Hostile, WavsTheDeviceCannotPlayFailTheirGroupWithTheFileNamed) {
    DataFolder folder;
    ASSERT_TRUE(DS_Init(22050, 8, 1));
    const Bytes samples = SquareWave8(40);
    // A "fmt " chunk of one byte: the tag alone, every other field 0.
    const Bytes oneByteFmt = Chunk("fmt ", Bytes{1});
    Bytes badAlign = FmtChunk(1, 1, 22050, 8);
    badAlign[8 + 12] = 4;  // block align 4 for 8-bit mono
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"zero channels", RiffForm("WAVE", {FmtChunk(1, 0, 22050, 8), Chunk("data", samples)})},
        {"65535 channels", RiffForm("WAVE", {FmtChunk(1, 65535, 22050, 8), Chunk("data", samples)})},
        {"zero rate", RiffForm("WAVE", {FmtChunk(1, 1, 0, 8), Chunk("data", samples)})},
        {"rate 0xFFFFFFFF", RiffForm("WAVE", {FmtChunk(1, 1, 0xFFFFFFFFu, 8), Chunk("data", samples)})},
        {"12 bits", RiffForm("WAVE", {FmtChunk(1, 1, 22050, 12), Chunk("data", samples)})},
        {"block align not the frame size", RiffForm("WAVE", {badAlign, Chunk("data", samples)})},
        {"one-byte fmt", RiffForm("WAVE", {oneByteFmt, Chunk("data", samples)})},
        {"zero-length data", RiffForm("WAVE", {FmtChunk(1, 1, 22050, 8), Chunk("data", {})})},
        {"a 16-bit sound of one byte", RiffForm("WAVE", {FmtChunk(1, 1, 22050, 16), Chunk("data", {7})})},
    };
    const SoundTableRow& row = SoundTable[SE_APPEAR];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessReset();
        folder.Put(row.fileName, c.file);
        SoundGroup group = {};
        EXPECT_FALSE(DSCreateBufferGropeFromFile(&group, row.fileName, row.buffers, row.volume));
        EXPECT_EQ(group.buffers, nullptr);
        EXPECT_EQ(group.count, 0);
        ASSERT_EQ(HeadlessDebugLines().size(), 1u);
        // Refused by the reader or by the device; either way the file is named.
        EXPECT_EQ(HeadlessDebugLines()[0].rfind(row.fileName, 0), 0u) << HeadlessDebugLines()[0];
    }
    DS_Release();
}

TEST_F(Hostile, WavFilesPastTheSizeCapOrFoldersAreRefused) {
    DataFolder folder;
    const char* path = SoundTable[SE_SEAL].fileName;
    WaveData wave = {};
    // The real sound with 16 MB of gap after it (sparse): larger than any sound file may be.
    const Bytes real = folder.Original(path);
    folder.Put(path, real);
    ASSERT_TRUE(LoadWaveFile(path, &wave));
    FreeWaveData(&wave);
    fs::resize_file(folder.Host(path), (16u << 20) + 1);
    EXPECT_FALSE(LoadWaveFile(path, &wave));
    EXPECT_EQ(wave.samples, nullptr);
    folder.PutFolder(path);
    EXPECT_FALSE(LoadWaveFile(path, &wave));
    EXPECT_EQ(wave.samples, nullptr);
}

}  // namespace
}  // namespace reliability
