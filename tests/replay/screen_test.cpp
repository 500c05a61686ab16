// FNV-1a against published vectors, the logical screen taken from either display size, and the BMP
// pictures of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/port/fnv.h"
#include "replay/screen.h"
#include "support/temp_folder.h"

namespace {

TEST(ReplayFnv, KnownVectors) {
    struct {
        const char* text;
        uint64_t hash;
    } cases[] = {
        {"", 0xcbf29ce484222325ull},
        {"a", 0xaf63dc4c8601ec8cull},
        {"foobar", 0x85944171f73967e8ull},
    };
    // The length comes from strlen, so the hash covers the characters without the closing NUL.
    for (const auto& c : cases) {
        EXPECT_EQ(Fnv1a64(c.text, std::strlen(c.text)), c.hash) << '"' << c.text << '"';
    }
    // Folding in pieces gives the hash of the whole.
    EXPECT_EQ(Fnv1a64("bar", 3, Fnv1a64("foo", 3)), 0x85944171f73967e8ull);
    EXPECT_EQ(HashHex(0x85944171f73967e8ull), "85944171f73967e8");
    // Small values are padded with leading zeros to sixteen digits, so that every hash prints at
    // one width.
    EXPECT_EQ(HashHex(0xFull), "000000000000000f");
}

// Values wrap modulo 256: pixel (0,0) is 1, (1,0) is 8 and (0,1) is 14. Neighbours differ by 7
// across and 13 down, so a picture shifted by one pixel or row cannot compare equal.
std::vector<uint8_t> Pattern320() {
    std::vector<uint8_t> screen(SCREEN_WIDTH * SCREEN_HEIGHT);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            screen[static_cast<size_t>(y * SCREEN_WIDTH + x)] = static_cast<uint8_t>(x * 7 + y * 13 + 1);
        }
    }
    return screen;
}

TEST(ReplayScreen, DoubledDisplayGivesTheSamePictureAndHash) {
    std::vector<uint8_t> logical = Pattern320();
    std::vector<uint8_t> out(SCREEN_WIDTH * SCREEN_HEIGHT);
    ExtractScreen(logical.data(), 320, 240, out.data());
    EXPECT_EQ(out, logical);

    // Each logical pixel as a 2x2 block; only the top-left of each block is read, so noise in the
    // other three must not change the picture.
    std::vector<uint8_t> doubled(640 * 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            bool topLeft = (x % 2 == 0) && (y % 2 == 0);
            // The noise differs from the picture: at (1,0) it is 254, while the block's logical
            // pixel is 1.
            doubled[static_cast<size_t>(y * 640 + x)] =
                topLeft ? logical[static_cast<size_t>((y / 2) * 320 + x / 2)] : static_cast<uint8_t>(255 - x);
        }
    }
    // The earlier copy left the right picture in out; overwriting it makes the next comparison
    // depend on the second call alone.
    std::fill(out.begin(), out.end(), 0xAA);
    ExtractScreen(doubled.data(), 640, 480, out.data());
    EXPECT_EQ(out, logical);
    EXPECT_EQ(ScreenHash(out.data()), ScreenHash(logical.data()));
    EXPECT_EQ(ScreenHash(logical.data()), Fnv1a64(logical.data(), logical.size()));

    // One changed pixel changes the hash.
    out[320 * 239 + 319] ^= 1;
    // The changed byte is index 76799, the last one, so a hash that stopped short of the final
    // pixel would be caught here.
    EXPECT_NE(ScreenHash(out.data()), ScreenHash(logical.data()));

    // No surface shown yet: a black picture.
    ExtractScreen(nullptr, 0, 0, out.data());
    // The buffer still held the previous picture, so this passes only if the call writes zero to
    // every pixel.
    EXPECT_EQ(out, std::vector<uint8_t>(SCREEN_WIDTH * SCREEN_HEIGHT, 0));
}

TEST(ReplayScreen, PaletteHashCoversEveryByteInOrder) {
    PalEntry palette[256] = {};
    uint8_t bytes[1024] = {};
    for (int i = 0; i < 256; ++i) {
        // The four fields follow different formulas, so swapped fields change the bytes: entry 100
        // is 100, 155, 44, 4.
        palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3),
                      static_cast<uint8_t>(i & 4)};
        bytes[i * 4] = palette[i].red;
        bytes[i * 4 + 1] = palette[i].green;
        bytes[i * 4 + 2] = palette[i].blue;
        bytes[i * 4 + 3] = palette[i].flags;
    }
    uint64_t hash = PaletteHash(palette);
    EXPECT_EQ(hash, Fnv1a64(bytes, sizeof bytes));
    // This is byte 1023, the last of the 1024 hashed.
    palette[255].flags ^= 1;
    EXPECT_NE(PaletteHash(palette), hash);
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    // The top byte is cast before its shift because a promoted int would overflow from 0x80 up.
    // The caller must keep at + 3 inside the vector, as indexing is unchecked.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

TEST(ReplayScreen, BmpHoldsPaletteAndBottomUpRows) {
    std::vector<uint8_t> screen = Pattern320();
    PalEntry palette[256];
    for (int i = 0; i < 256; ++i) {
        // The flags are 5, not zero, so that the zero expected in the colour table's fourth byte
        // shows they are not copied.
        palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i / 2), static_cast<uint8_t>(255 - i), 5};
    }
    const velmora_test::TempFolder folder("velmora-replay");
    const std::string path = (folder.path / "screen.bmp").string();
    std::string error;
    ASSERT_TRUE(WriteScreenBmp(path, screen.data(), palette, &error)) << error;

    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // Larger than the 77878 bytes expected, so surplus bytes in the file would show in the size
    // check.
    std::vector<uint8_t> bytes(200000);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);

    // File header, info header and 256 four-byte colours: 1078 bytes.
    const size_t pixelsAt = 14 + 40 + 1024;
    ASSERT_EQ(bytes.size(), pixelsAt + 320 * 240);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(Le32(bytes, 2), bytes.size());
    EXPECT_EQ(Le32(bytes, 10), pixelsAt);
    EXPECT_EQ(Le32(bytes, 14), 40u);
    EXPECT_EQ(Le32(bytes, 18), 320u);
    // A positive height marks the rows as stored bottom-up.
    EXPECT_EQ(Le32(bytes, 22), 240u);
    EXPECT_EQ(bytes[28], 8);  // bits per pixel
    EXPECT_EQ(Le32(bytes, 30), 0u);
    EXPECT_EQ(Le32(bytes, 46), 256u);
    // Colour table: blue, green, red, 0.
    EXPECT_EQ(bytes[54 + 200 * 4 + 0], 55);
    EXPECT_EQ(bytes[54 + 200 * 4 + 1], 100);
    EXPECT_EQ(bytes[54 + 200 * 4 + 2], 200);
    EXPECT_EQ(bytes[54 + 200 * 4 + 3], 0);
    // The last stored row is the top of the screen.
    EXPECT_EQ(0, std::memcmp(&bytes[pixelsAt + 239 * 320], &screen[0], 320));
    EXPECT_EQ(0, std::memcmp(&bytes[pixelsAt], &screen[239 * 320], 320));

    // The parent folder does not exist, so the write must fail and name the path in its error.
    EXPECT_FALSE(WriteScreenBmp((folder.path / "no-such-folder" / "x.bmp").string(), screen.data(), palette, &error));
    EXPECT_NE(error.find("no-such-folder"), std::string::npos);
}

}  // namespace
