#include "fuzz_entries.h"

#include <span>

#include "platform/bitmap.h"
#include "shell/shell.h"
#include "sound/sound.h"
#include "stage/stage.h"

namespace {

std::span<const uint8_t> Bytes(const uint8_t* data, size_t size) {
    return std::span<const uint8_t>(data, size);
}

}  // namespace

int FuzzBitmap(const uint8_t* data, size_t size) {
    BmpImage image;
    if (BmpDecode(Bytes(data, size), &image)) {
        // A decoded picture must describe exactly the rows it holds.
        if (image.width <= 0 || image.height <= 0 || image.stride < image.width ||
            image.bits.size() != size_t(image.stride) * size_t(image.height)) {
            __builtin_trap();
        }
        return 1;
    }
    return 0;
}

int FuzzWave(const uint8_t* data, size_t size) {
    WaveData wave = {};
    if (LoadWaveBytes(Bytes(data, size), &wave)) {
        if (wave.size > size || (wave.size > 0 && wave.samples == nullptr)) {
            __builtin_trap();
        }
        // Touch every sample so a short block shows up under the address sanitizer.
        volatile uint32_t sum = 0;
        for (uint32_t i = 0; i < wave.size; ++i) {
            sum = sum + wave.samples[i];
        }
        FreeWaveData(&wave);
        return 1;
    }
    return 0;
}

int FuzzStage(const uint8_t* data, size_t size) {
    StageMapRecord map = {};
    const bool accepted = LoadMapBytes(&map, Bytes(data, size));
    if (accepted) {
        // Every accepted grid must be safe to walk with the game's wrapping masks.
        for (int32_t row = 0; row < map.height; ++row) {
            for (int32_t col = 0; col < map.width; ++col) {
                if (map.rows[row][col] > 15) {
                    __builtin_trap();
                }
            }
        }
    }
    FreeMapData(&map);
    return accepted ? 1 : 0;
}

int FuzzSetting(const uint8_t* data, size_t size) {
    int32_t value = 0;
    return ParseSetting(Bytes(data, size), &value) ? 1 : 0;
}
