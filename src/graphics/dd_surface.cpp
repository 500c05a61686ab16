// Off-screen surfaces: creation (with one retry in system memory), creation from a bitmap file, the
// check that turns a creation code into a trace text, locking and releasing, and the bitmap slots.
#include <cstring>

#include "common/common.h"
#include "graphics/dd_bitmap.h"
#include "graphics/graphics.h"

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
