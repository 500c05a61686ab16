#include "replay/screen.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/host/host.h"
#include "replay/fnv.h"

void ExtractScreen(const uint8_t* pixels, int width, int height, uint8_t out[SCREEN_WIDTH * SCREEN_HEIGHT]) {
    std::memset(out, 0, SCREEN_WIDTH * SCREEN_HEIGHT);
    if (!pixels || width <= 0 || height <= 0) {
        return;
    }
    // The doubled display shows each logical pixel as a 2x2 block.
    int step = (width >= 2 * SCREEN_WIDTH && height >= 2 * SCREEN_HEIGHT) ? 2 : 1;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        int sy = y * step;
        if (sy >= height) {
            break;
        }
        const uint8_t* row = pixels + static_cast<size_t>(sy) * static_cast<size_t>(width);
        uint8_t* dst = out + static_cast<size_t>(y) * SCREEN_WIDTH;
        if (step == 1) {
            std::memcpy(dst, row, static_cast<size_t>(width < SCREEN_WIDTH ? width : SCREEN_WIDTH));
        } else {
            for (int x = 0; x < SCREEN_WIDTH; ++x) {
                dst[x] = row[x * 2];
            }
        }
    }
}

uint64_t ScreenHash(const uint8_t screen[SCREEN_WIDTH * SCREEN_HEIGHT]) {
    return Fnv1a64(screen, SCREEN_WIDTH * SCREEN_HEIGHT);
}

uint64_t PaletteHash(const PalEntry palette[256]) {
    uint8_t bytes[256 * 4];
    for (int i = 0; i < 256; ++i) {
        bytes[i * 4 + 0] = palette[i].red;
        bytes[i * 4 + 1] = palette[i].green;
        bytes[i * 4 + 2] = palette[i].blue;
        bytes[i * 4 + 3] = palette[i].flags;
    }
    return Fnv1a64(bytes, sizeof bytes);
}

namespace {

void Put16(std::vector<uint8_t>* out, uint32_t value) {
    out->push_back(static_cast<uint8_t>(value));
    out->push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>* out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

}  // namespace

bool WriteScreenBmp(const std::string& path, const uint8_t screen[SCREEN_WIDTH * SCREEN_HEIGHT],
                    const PalEntry palette[256], std::string* error) {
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
    for (int i = 0; i < 256; ++i) {
        file.push_back(palette[i].blue);
        file.push_back(palette[i].green);
        file.push_back(palette[i].red);
        file.push_back(0);
    }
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
