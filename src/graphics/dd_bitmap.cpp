// Bitmap files: their pixels copied into surfaces (loading and reloading after a loss) and their colour
// table read as the game palette.
#include <algorithm>
#include <cstring>

#include "graphics/dd_bitmap.h"
#include "graphics/graphics.h"

namespace {

constexpr size_t FILE_NAME_SIZE = sizeof(GfxSurface{}.fileName);

bool LoadInto(GfxSurface* record, const char* fileName, bool storeName) {
    if (record == nullptr || !FileNameFits(fileName)) {
        return false;
    }
    BmpImage image;
    if (!BmpLoadFile(fileName, &image)) {
        return false;
    }
    CopyBitmapToSurface(record, image);
    if (storeName) {
        std::memmove(record->fileName, fileName, std::strlen(fileName) + 1);
    }
    return true;
}

}  // namespace

bool FileNameFits(const char* fileName) { return fileName != nullptr && std::strlen(fileName) < FILE_NAME_SIZE; }

void CopyBitmapToSurface(GfxSurface* record, const BmpImage& image) {
    DispLockInfo lock;
    if (DDLockSurface(record, &lock)) {
        // A surface smaller than the picture takes what fits; nothing outside either is touched.
        const int32_t rows = std::min(image.height, lock.height);
        const int32_t columns = std::min({image.width, image.stride, lock.width});
        for (int32_t y = 0; y < rows; ++y) {
            // The file stores the bottom row first.
            const uint8_t* from = image.bits.data() + ptrdiff_t(image.height - 1 - y) * image.stride;
            uint8_t* to = lock.pixels + ptrdiff_t(y) * lock.pitch;
            std::memcpy(to, from, size_t(std::max(columns, 0)));
        }
        DispUnlock(record->surface);
    }
    record->width = image.width;
    record->height = image.height;
}

bool DDLoadBitmap(GfxSurface* record, const char* fileName) { return LoadInto(record, fileName, true); }

bool DDReloadBitmap(GfxSurface* record) { return record != nullptr && LoadInto(record, record->fileName, false); }

bool DDLoadPaletteFromFile(PalEntry out[256], const char* fileName) {
    if (out == nullptr || fileName == nullptr) {
        return false;
    }
    BmpImage image;
    // The game palette needs every entry; a shorter table has none to give for the rest.
    if (!BmpLoadFile(fileName, &image) || image.colorCount != 256) {
        return false;
    }
    for (int i = 0; i < 256; ++i) {
        // Reserved entries, so the fades can change them at any time.
        out[i] = PalEntry{image.colors[i].red, image.colors[i].green, image.colors[i].blue, 1};
    }
    if (DisplayPalette != nullptr) {
        DispSetPaletteEntries(DisplayPalette, 0, 256, out);
    }
    return true;
}
