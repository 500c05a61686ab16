// The site's packed data package (tools/sitepack): the exact bytes of the packed form for a small
// package, its way back to the plain bytes, and bad files and bad packed forms refused in words.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sitepack/sitepack.h"
#include "support/command_output.h"
#include "support/file_builders.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Copies up to the first NUL and leaves the terminator out, so the literal's visible characters
// are the exact bytes.
Bytes Text(const char* text) { return Bytes(text, text + std::strlen(text)); }

Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Takes the bytes from from up to but not including to, so Slice(WAVE8, 0, 44) is 44 bytes long.
// The caller must keep from <= to <= size; nothing here checks it.
Bytes Slice(const Bytes& bytes, size_t from, size_t to) {
    return Bytes(bytes.begin() + std::ptrdiff_t(from), bytes.begin() + std::ptrdiff_t(to));
}

// An 8-bit sound with an odd number of samples (so a pad byte) and a chunk after its data: only the
// samples themselves are recoded. Its samples start at byte 44 (RIFF 12, fmt 24, data's header 8).
const Bytes SAMPLES = {128, 130, 127, 0, 255};
// The samples take bytes 44 to 48 and the pad byte is at 49. With the padded 3-byte chunk at the
// end the whole file is 12 + 24 + 14 + 12 = 62 bytes.
const Bytes WAVE8 = RiffForm("WAVE", {FmtChunk(1, 1, 22050, 8), Chunk("data", SAMPLES), Chunk("smpl", {7, 7, 7})});
// A sound with 16-bit samples, which the packer has to leave as it is.
const Bytes WAVE16 = RiffForm("WAVE", {FmtChunk(1, 1, 22050, 16), Chunk("data", {10, 11, 12, 13})});
// Read as 3 x 3 rows: 1 2 3, 2 4 5, 3 5 6. Each entry equals its mirror across the diagonal, so
// the six entries from the diagonal rightwards, 1 2 3 4 5 6, are enough to rebuild it.
const Bytes SYMMETRIC = {1, 2, 3, 2, 4, 5, 3, 5, 6};
// Read as 2 x 2 rows: 200 201, 202 203. The size is that of a square, but 201 and 202 differ, so
// half of it could not restore the rest.
const Bytes LOPSIDED = {200, 201, 202, 203};

// A package with two files that can be recoded and two that cannot, between bytes that belong to
// no file. The list gives the files in another order than the package holds them, so the plan has
// to find each by its bytes and put the changes in package order.
struct Fixture {
    Bytes package = Joined({Text("head"), WAVE8, Text("mid"), SYMMETRIC, WAVE16, LOPSIDED, Text("tail")});
    std::vector<SitepackFile> files = {
        {"wave/8bit.wav", SITEPACK_WAVE, WAVE8},
        {"wave/16bit.wav", SITEPACK_WAVE, WAVE16},
        {"bmp/symmetric.dat", SITEPACK_TABLE, SYMMETRIC},
        {"bmp/lopsided.dat", SITEPACK_TABLE, LOPSIDED},
    };
};

// Plans and encodes in one step. The check is an EXPECT because ASSERT cannot be used in a
// function that returns a value; after a failed plan the encoding still runs, and the message
// names the cause.
Bytes Packed(const Fixture& fixture) {
    std::vector<SitepackChange> changes;
    std::string error;
    EXPECT_TRUE(SitepackPlan(fixture.package, fixture.files, &changes, &error)) << error;
    return SitepackEncode(fixture.package, changes);
}

TEST(SitepackTest, PacksEightBitSamplesAsDifferencesAndASymmetricTableAsItsTriangle) {
    const Fixture fixture;
    // Offsets count in the plain package: 4 bytes of "head" and 44 of sound header put the first
    // sample at 48.
    const uint32_t samplesAt = 4 + 44;
    // "head", the 62 bytes of the sound and "mid" put the table at 69.
    const uint32_t tableAt = uint32_t(4 + WAVE8.size() + 3);
    Bytes header = Text("VPAK");
    // Each change records its plain length, so the table is listed with 9 bytes although only 6
    // are stored. Mark, three fields and two changes of three fields make a header of 40 bytes.
    for (uint32_t field : {1u, uint32_t(fixture.package.size()), 2u,  // version, plain size, changes
                           uint32_t(SITEPACK_DELTA), samplesAt, uint32_t(SAMPLES.size()), uint32_t(SITEPACK_TRIANGLE),
                           tableAt, uint32_t(SYMMETRIC.size())}) {
        PutLe32(&header, field);
    }
    // 128 - 0, 130 - 128, 127 - 130, 0 - 127, 255 - 0, all modulo 256; the pad byte and the chunk after
    // stay; the 16-bit sound and the lopsided table stay whole.
    const Bytes expected = Joined({header,
                                   Text("head"),
                                   Slice(WAVE8, 0, 44),
                                   {128, 2, 253, 129, 255},
                                   Slice(WAVE8, 49, WAVE8.size()),
                                   Text("mid"),
                                   {1, 2, 3, 4, 5, 6},
                                   WAVE16,
                                   LOPSIDED,
                                   Text("tail")});
    const Bytes packed = Packed(fixture);
    EXPECT_EQ(packed, expected);

    // Matching bytes show only that the encoder is right; decoding them shows that the two
    // directions agree.
    Bytes plain;
    std::string error;
    ASSERT_TRUE(SitepackDecode(packed, &plain, &error)) << error;
    EXPECT_EQ(plain, fixture.package);
}

TEST(SitepackTest, AWholeByteTableAndEveryByteValueComeBackExactly) {
    // A 256 x 256 blend table like the game's, t[a][b] = (a + b) / 2, and a sound through every value.
    Bytes table(256 * 256), samples(1024);
    for (size_t a = 0; a < 256; ++a) {
        // The sum is the same with a and b swapped, which makes the table symmetric and so fit for
        // the triangle.
        for (size_t b = 0; b < 256; ++b) table[a * 256 + b] = uint8_t((a + b) / 2);
    }
    // 37 is odd, so i * 37 modulo 256 meets every byte value once in each run of 256; i / 256
    // shifts each run by one so that the four runs differ.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint8_t(i * 37 + i / 256);
    const Bytes wave = PcmWave8(samples);
    Fixture fixture;
    fixture.package = Joined({wave, table});
    fixture.files = {{"wave/a.wav", SITEPACK_WAVE, wave}, {"bmp/table.dat", SITEPACK_TABLE, table}};
    const Bytes packed = Packed(fixture);
    // The header takes 16 bytes and each of the two changes 12. The samples keep their length,
    // while the table shrinks from 65536 bytes to 256 * 257 / 2 = 32896.
    EXPECT_EQ(packed.size(), 16 + 2 * 12 + fixture.package.size() - (256 * 256 - 256 * 257 / 2));
    Bytes plain;
    std::string error;
    ASSERT_TRUE(SitepackDecode(packed, &plain, &error)) << error;
    EXPECT_EQ(plain, fixture.package);
}

TEST(SitepackTest, BadFilesAreRefusedNamingTheFile) {
    const Bytes fmt = FmtChunk(1, 1, 22050, 8);
    Bytes noPad = RiffForm("WAVE", {fmt, Chunk("data", {1, 2, 3})});
    // Drops the pad byte after the three samples. The RIFF size is then set to match the shorter
    // file, or the refusal would be about that size and not about the chunk.
    noPad.pop_back();
    SetLe32(&noPad, 4, uint32_t(noPad.size() - 8));
    // Ten bytes from within the 16-bit sound. The case below uses the first nine, a 3 x 3 size, so
    // the table passes the size check and is refused for where it lies.
    const Bytes inner = Slice(WAVE16, 20, 30);
    // The file at fault is the last one in files, since the loop expects its name in the error. An
    // empty package asks the loop to build one around that file.
    struct Case {
        const char* name;
        std::vector<SitepackFile> files;
        Bytes package;
        std::string words;
    } cases[] = {
        {"a sound cut short", {{"wave/a.wav", SITEPACK_WAVE, Slice(WAVE8, 0, WAVE8.size() - 3)}}, {}, "RIFF size"},
        {"a chunk longer than the file",
         {{"wave/a.wav", SITEPACK_WAVE, RiffForm("WAVE", {fmt, Chunk("data", SAMPLES, 100)})}},
         {},
         "runs past the end"},
        {"an odd chunk without its pad byte", {{"wave/a.wav", SITEPACK_WAVE, noPad}}, {}, "runs past the end"},
        {"a chunk header cut short",
         {{"wave/a.wav", SITEPACK_WAVE,
           Joined({RiffForm("WAVE", {fmt, Chunk("data", {1, 2})}, 4 + 24 + 10 + 4), Text("LIST")})}},
         {},
         "cut short"},
        {"a sound without samples", {{"wave/a.wav", SITEPACK_WAVE, RiffForm("WAVE", {fmt})}}, {}, "no data chunk"},
        {"a sound without its format",
         {{"wave/a.wav", SITEPACK_WAVE, RiffForm("WAVE", {Chunk("data", SAMPLES)})}},
         {},
         "no fmt chunk"},
        {"a sound with a short format",
         {{"wave/a.wav", SITEPACK_WAVE, RiffForm("WAVE", {Chunk("fmt ", {1, 0, 1, 0}), Chunk("data", SAMPLES)})}},
         {},
         "too short"},
        {"not a sound", {{"wave/a.wav", SITEPACK_WAVE, Text("RIFF....AVI LIST")}}, {}, "not a RIFF WAVE"},
        {"a table of an odd size", {{"bmp/t.dat", SITEPACK_TABLE, Text("0123456789")}}, {}, "not that of a square"},
        {"an empty file", {{"bmp/t.dat", SITEPACK_TABLE, {}}}, {}, "empty"},
        {"a file not in the package",
         {{"bmp/t.dat", SITEPACK_TABLE, SYMMETRIC}},
         Text("no table here"),
         "not in the package"},
        {"a file in the package twice",
         {{"bmp/t.dat", SITEPACK_TABLE, SYMMETRIC}},
         Joined({SYMMETRIC, SYMMETRIC}),
         "2 times"},
        {"a file inside another",
         {{"wave/b.wav", SITEPACK_WAVE, WAVE16},
          {"bmp/t.dat", SITEPACK_TABLE, Bytes(inner.begin(), inner.begin() + 9)}},
         WAVE16,
         "inside those of wave/b.wav"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the faulty file into its package exactly once, so that the refusal must come from
        // the file's own form and not from its absence.
        if (c.package.empty()) c.package = Joined({Text("<<"), c.files.back().bytes, Text(">>")});
        std::vector<SitepackChange> changes;
        std::string error;
        EXPECT_FALSE(SitepackPlan(c.package, c.files, &changes, &error));
        // rfind with position 0 matches only at the start, so the error has to open with the
        // file's name.
        EXPECT_EQ(error.rfind(c.files.back().name + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.words), std::string::npos) << error;
    }
}

TEST(SitepackTest, BadPackedFormsAreRefusedWithoutReadingPastThem) {
    const Bytes packed = Packed(Fixture{});
    // The header's fields: 0 magic, 4 version, 8 plain size, 12 count, then the changes from 16 (the
    // sound's samples) and 28 (the table), each kind, offset, length.
    struct Case {
        const char* name;
        size_t at;
        uint32_t value;
        std::string words;
    } cases[] = {
        {"another mark", 0, 0x4B415057, "no packed header"},
        {"another version", 4, 2, "version 2"},
        {"a larger plain size", 8, 1000, "cut short"},
        {"a smaller plain size", 8, 60, "out of place"},
        {"more changes than there is room for", 12, 0x10000000, "changes are cut short"},
        {"fewer changes", 12, 1, "more than the header says"},
        {"an unknown kind", 16, 3, "unknown kind"},
        {"a change past the end", 20, 0xFFFFFFF0, "out of place"},
        {"a change longer than the package", 24, 0xFFFFFFFF, "out of place"},
        {"changes out of order", 32, 10, "out of place"},
        {"a table that is not square", 36, 8, "not that of a square"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each row, so that only one field is wrong at a time.
        Bytes bad = packed;
        SetLe32(&bad, c.at, c.value);
        Bytes plain;
        std::string error;
        EXPECT_FALSE(SitepackDecode(bad, &plain, &error));
        EXPECT_NE(error.find(c.words), std::string::npos) << error;
        // A refusal hands out nothing, not even the part decoded before the fault was met.
        EXPECT_TRUE(plain.empty());
    }
    // Cut anywhere, the form is refused.
    for (size_t length = 0; length < packed.size(); ++length) {
        // Stops one byte short of the full length, which is the valid form. Each cut is a copy of
        // its own, so the bytes cut off do not lie behind it in memory.
        Bytes plain;
        std::string error;
        EXPECT_FALSE(SitepackDecode(Slice(packed, 0, length), &plain, &error)) << "cut to " << length;
    }
}

// The tool itself on a small data folder: the packed form written, or nothing and the file named.
TEST(SitepackTest, TheToolPacksAPackageFromItsFolderOrSaysWhichFileIsWrong) {
    // Runs the built program, so the tool has to be in the build folder's bin before this test
    // starts.
    const std::string tool = std::string(VELMORA_BINARY_DIR) + "/bin/velmora-sitepack";
    const fs::path table = "bmp/新半透明パレット.dat";
    struct Case {
        const char* name;
        const char* remove;   // a file taken from the folder after the package is made
        Bytes soundInFolder;  // the folder's sound, when not the one in the package
        std::string words;    // in the failure; none when the tool succeeds
    } cases[] = {
        {"a whole folder", nullptr, {}, ""},
        {"the blend table missing", "bmp/新半透明パレット.dat", {}, "新半透明パレット.dat"},
        {"no sounds", "wave/a.wav", {}, "holds no sounds"},
        {"a sound not in the package", nullptr, WAVE16, "wave/a.wav: its bytes are not in the package"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        velmora_test::TempFolder temp("velmora-sitepack");
        const fs::path data = temp.path / "data";
        fs::create_directories(data / "wave");
        fs::create_directories(data / "bmp");
        WriteFileBytes(data / "wave" / "a.wav", WAVE8);
        WriteFileBytes(data / table, SYMMETRIC);
        // The package is made from the complete folder first; the steps below then alter only the
        // folder, so the two disagree in the way the case names. The text at the end belongs to no
        // file.
        const Bytes package = Joined({WAVE8, SYMMETRIC, Text("[Setting]")});
        WriteFileBytes(temp.path / "package", package);
        if (c.remove) fs::remove(data / c.remove);
        if (!c.soundInFolder.empty()) WriteFileBytes(data / "wave" / "a.wav", c.soundInFolder);
        const fs::path out = temp.path / "out";
        // An earlier result at the output path, there to show that a failed run leaves it alone.
        WriteFileBytes(out, Text("old"));

        std::string said;
        // The quotes keep each path one argument for the shell, and 2>&1 brings the error text
        // into said, where the failing cases look for their words.
        const bool ok = RunCommand(
            tool + " '" + (temp.path / "package").string() + "' '" + data.string() + "' '" + out.string() + "' 2>&1",
            &said);
        std::ifstream written(out, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as the
        // declaration of a function.
        const Bytes outBytes((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
        if (c.words.empty()) {
            ASSERT_TRUE(ok) << said;
            Bytes plain;
            std::string error;
            ASSERT_TRUE(SitepackDecode(outBytes, &plain, &error)) << error;
            EXPECT_EQ(plain, package);
            // Header and changes add 40 bytes and the triangle saves 3 of the table's 9, so the
            // result must stay below the plain size plus 40.
            EXPECT_LT(outBytes.size(), 16 + 2 * 12 + package.size());  // the table as its triangle
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(said.find(c.words), std::string::npos) << said;
            EXPECT_EQ(outBytes, Text("old"));
        }
    }
}

}  // namespace
