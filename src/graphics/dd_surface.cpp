// Off-screen surfaces: creation (with one retry in system memory), creation from a bitmap file, the
// check that turns a creation code into a trace text, locking and releasing, and the bitmap slots; and
// bitmap files: their pixels copied into surfaces (loading and reloading after a loss) and their colour
// table read as the game palette.
#include <algorithm>
#include <cstring>

#include "common/common.h"
#include "graphics/graphics.h"
#include "platform/bitmap.h"

namespace {

constexpr size_t FILE_NAME_SIZE = sizeof(GfxSurface{}.fileName);

// True when the file name fits a record's fileName with its terminating NUL.
bool FileNameFits(const char* fileName) { return fileName != nullptr && std::strlen(fileName) < FILE_NAME_SIZE; }

// Copies a decoded bitmap into the record's surface, turning its bottom-up rows the right way round.
// Only the part that fits both the picture and the surface is copied; a surface that cannot be locked
// gets nothing. Then stores the picture's size in the record.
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

bool DDCreateSurface(GfxSurface* record, int32_t width, int32_t height, int32_t colorKey, int32_t sysMemory) {
    if (record == nullptr || DDObject == nullptr) {
        return false;
    }
    // Video memory may be full: ask once more, in system memory.
    DispSurface* surface = DispCreateSurface(DDObject, width, height, sysMemory != 0);
    if (surface == nullptr) {
        sysMemory = 1;
        surface = DispCreateSurface(DDObject, width, height, true);
        if (surface == nullptr) {
            return false;
        }
    }
    if (colorKey != 0 && !DispSetColorKey(surface)) {
        // A surface without its key would draw its background; give it back rather than keep it half made.
        DispReleaseSurface(surface);
        return false;
    }
    record->surface = surface;
    record->width = width;
    record->height = height;
    DDFillRect(record, 0, 0, width, height, 0);
    record->sysMemory = sysMemory;
    return true;
}

int DDCreateSurfaceFromFile(GfxSurface* record, const char* fileName, int32_t colorKey, int32_t sysMemory) {
    if (record == nullptr || !FileNameFits(fileName)) {
        return DDSURF_LOAD_FAILED;
    }
    BmpImage image;
    if (!BmpLoadFile(fileName, &image)) {
        return DDSURF_LOAD_FAILED;
    }
    if (!DDCreateSurface(record, image.width, image.height, colorKey, sysMemory)) {
        return DDSURF_CREATE_FAILED;
    }
    CopyBitmapToSurface(record, image);
    std::strcpy(record->fileName, fileName);
    // The placement asked for, even when creation fell back to system memory: such a surface is still
    // reloaded from its file after a loss.
    record->sysMemory = sysMemory;
    return DDSURF_OK;
}

bool DDCheckSurfaceResult(int code) {
    if (code == DDSURF_CREATE_FAILED) {
        DebugTrace("CREATESURFACE_ERR");
        return false;
    }
    if (code == DDSURF_LOAD_FAILED) {
        DebugTrace("LOADIMAGE_ERR");
        return false;
    }
    return true;
}

bool DDLockSurface(GfxSurface* record, DispLockInfo* out) {
    if (record == nullptr || record->surface == nullptr || out == nullptr) {
        return false;
    }
    return DispLock(record->surface, out);
}

void DDReleaseSurface(GfxSurface* record) {
    if (record == nullptr) {
        return;
    }
    if (record->surface != nullptr) {
        DispReleaseSurface(record->surface);
    }
    *record = GfxSurface{};
}

bool DDLoadSlot(int slot) {
    if (slot < 0 || slot >= BITMAP_SLOTS) {
        return DDCheckSurfaceResult(DDSURF_LOAD_FAILED);
    }
    const BitmapTableRow& row = BitmapTable[slot];
    return DDCheckSurfaceResult(
        DDCreateSurfaceFromFile(&BitmapSurfaces[slot], row.fileName, row.colorKey, row.sysMemory));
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
