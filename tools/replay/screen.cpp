/*
 * Builds an 8-bit BMP of the screen wholly in memory, then hands it over in one write. The helpers
 * append header numbers low byte first, so the order of the calls is the file's layout: file
 * header, info header, colour table, pixels.
 */
#include "replay/screen.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/host/host.h"

namespace {

void Put16(std::vector<uint8_t>* out, uint32_t value) {
    out->push_back(static_cast<uint8_t>(value));
    out->push_back(static_cast<uint8_t>(value >> 8));
}

// Low half first: 1078 (0x0436) becomes the bytes 36 04 00 00.
void Put32(std::vector<uint8_t>* out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

}  // namespace

bool WriteScreenBmp(const std::string& path, const uint8_t screen[SCREEN_WIDTH * SCREEN_HEIGHT],
                    const PalEntry palette[256], std::string* error) {
    // 1078 bytes in all, which is also the offset at which the pixels start; with 76800 pixels the
    // file has 77878 bytes.
    constexpr uint32_t headerSize = 14 + 40 + 256 * 4;
    constexpr uint32_t imageSize = SCREEN_WIDTH * SCREEN_HEIGHT;  // 320 is a multiple of 4: no padding
    std::vector<uint8_t> file;
    file.reserve(headerSize + imageSize);
    file.push_back('B');
    file.push_back('M');
    Put32(&file, headerSize + imageSize);
    Put32(&file, 0);
    Put32(&file, headerSize);
    Put32(&file, 40);
    Put32(&file, SCREEN_WIDTH);
    Put32(&file, SCREEN_HEIGHT);  // positive: rows bottom-up
    Put16(&file, 1);
    Put16(&file, 8);
    Put32(&file, 0);  // no compression
    Put32(&file, imageSize);
    Put32(&file, 2835);  // 72 dpi
    Put32(&file, 2835);
    Put32(&file, 256);
    Put32(&file, 0);
    // The format stores a colour as blue, green, red and a reserved zero.
    for (int i = 0; i < 256; ++i) {
        file.push_back(palette[i].blue);
        file.push_back(palette[i].green);
        file.push_back(palette[i].red);
        file.push_back(0);
    }
    // The last screen row goes first, to match the positive height.
    for (int y = SCREEN_HEIGHT - 1; y >= 0; --y) {
        const uint8_t* row = screen + static_cast<size_t>(y) * SCREEN_WIDTH;
        file.insert(file.end(), row, row + SCREEN_WIDTH);
    }
    // Through a temporary file and a rename, as every file the program writes.
    std::string why;
    if (!HostSafeWriteFile(path, file.data(), file.size(), &why)) {
        *error = "cannot write " + path + ": " + why;
        return false;
    }
    return true;
}
