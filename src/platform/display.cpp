// The display object, its mode, the primary surface with its flip chain, off-screen surfaces, the
// palette, surface loss, and presentation through the device.
#include "platform/display.h"

#include <algorithm>
#include <cstring>

#include "platform/core_internal.h"
#include "platform/device.h"
#include "platform/display_internal.h"
#include "platform/report.h"

namespace {

// The display whose primary is shown by WinPeekMessage, and what changed since it was last shown.
DispDevice* Shown = nullptr;
// Kept apart from PaletteChanged because PortPresent is told which of the two happened. Both flags
// stay set until DispPresentIfChanged or DispClearChanges clears them, so several writes between
// two presentations cost one.
bool VisibleWritten = false;
bool PaletteChanged = false;

// A step of the display's set-up failed: noted for the plain-words report. Answers `answer`.
template <typename T>
T SetupFailed(T answer) {
    ReportNote(REPORT_DISPLAY);
    return answer;
}

// The largest off-screen surface.
constexpr int SURFACE_MAX_SIDE = 8192;
// The longest flip chain: the primary and three back buffers.
constexpr int MAX_BACK_BUFFERS = 3;

// A new surface record of the display, `width` pixels to a row and nothing else set.
DispSurface* NewSurface(DispKind kind, DispDevice* dev, int width, int height) {
    DispSurface* surface = new DispSurface{};
    surface->kind = kind;
    surface->dev = dev;
    surface->width = width;
    surface->height = height;
    // Rows are packed without padding, so a buffer needs exactly width * height bytes. Code that
    // walks rows still steps by pitch.
    surface->pitch = width;
    return surface;
}

// Runs after a counted surface or palette has been destroyed. It may delete `dev` when the holder
// has already released it, so a caller must not touch `dev` afterwards.
void DeviceObjectGone(DispDevice* dev) {
    --dev->alive;
    if (dev->released && dev->alive == 0) {
        if (Shown == dev) Shown = nullptr;
        delete dev;
    }
}

// Drops one reference. The device pointer is read before the delete because the palette's memory
// is gone by the time the device's count is lowered.
void PaletteUnref(DispPalette* palette) {
    if (--palette->refs > 0) return;
    DispDevice* dev = palette->dev;
    delete palette;
    DeviceObjectGone(dev);
}

bool IsDisplayPalette(const DispPalette* palette) {
    DispSurface* primary = palette->dev->primary;
    return primary != nullptr && primary->palette == palette;
}

}  // namespace

// The address is looked up afresh on each call: after a DispFlip the same primary or back handle
// names a different buffer. chain[1] exists for a back handle because DispCreatePrimary makes the
// handle only when there is at least one back buffer.
uint8_t* DispPixels(DispSurface* surface) {
    switch (surface->kind) {
    case DISP_OFFSCREEN: return surface->pixels.data();
    case DISP_PRIMARY: return surface->chain[0].data();
    case DISP_BACK: return surface->owner->chain[1].data();
    }
    return nullptr;
}

bool DispSurfaceLost(const DispSurface* surface) {
    return surface->kind == DISP_BACK ? surface->owner->lost : surface->lost;
}

// Writes to an off-screen surface or the back buffer change nothing on screen, so they leave the
// flag alone. The back buffer's content counts once DispFlip brings it to the front.
void DispNoteWrite(DispSurface* surface) {
    if (surface->kind == DISP_PRIMARY && surface->dev == Shown) VisibleWritten = true;
}

void DispMarkVisibleWritten() { VisibleWritten = true; }
void DispMarkPaletteChanged() { PaletteChanged = true; }

void DispClearChanges() {
    VisibleWritten = false;
    PaletteChanged = false;
}

bool DispVisibleSize(int32_t* width, int32_t* height) {
    if (Shown == nullptr || Shown->width == 0) return false;
    *width = Shown->width;
    *height = Shown->height;
    return true;
}

void DispPresentIfChanged() {
    if (!VisibleWritten && !PaletteChanged) return;
    // The flags are taken and cleared before the check for a primary, so a change made while there
    // is nothing to show is dropped rather than kept for later.
    bool newFrame = VisibleWritten;
    VisibleWritten = false;
    PaletteChanged = false;
    if (Shown == nullptr || Shown->primary == nullptr) return;
    DispSurface* primary = Shown->primary;
    static const PalEntry black[256] = {};
    // Until a palette is attached, every index is shown as black.
    const PalEntry* palette = primary->palette ? primary->palette->entries : black;
    PortPresent(primary->chain[0].data(), primary->width, primary->height, primary->pitch, palette, newFrame);
    if (newFrame) ReportShown();
}

DispDevice* DispCreate() {
    // The fault point is asked first, so a failure made on purpose leaves the device unopened.
    if (DevFault(FAULT_DISP_CREATE) || !DevDisplayOpen()) return SetupFailed<DispDevice*>(nullptr);
    DispDevice* dev = new DispDevice{};
    Shown = dev;
    return dev;
}

bool DispSetExclusive(DispDevice* dev) {
    if (dev == nullptr || DevFault(FAULT_DISP_EXCLUSIVE)) return SetupFailed(false);
    dev->exclusive = true;
    return true;
}

bool DispSetMode(DispDevice* dev, int width, int height, int bitsPerPixel) {
    if (dev == nullptr || bitsPerPixel != 8) return false;
    bool known = (width == 320 && height == 240) || (width == 640 && height == 480);
    if (!known || !DevDisplayMode(width, height, bitsPerPixel)) return SetupFailed(false);
    dev->width = width;
    dev->height = height;
    return true;
}

DispSurface* DispCreatePrimary(DispDevice* dev, int backBuffers) {
    if (dev == nullptr || DevFault(FAULT_DISP_PRIMARY)) return SetupFailed<DispSurface*>(nullptr);
    // The mode must be set first, since the primary takes its size from it, and a display holds
    // one primary at a time.
    if (dev->width == 0 || dev->primary != nullptr) return nullptr;
    if (backBuffers < 0 || backBuffers > MAX_BACK_BUFFERS) return nullptr;
    DispSurface* primary = NewSurface(DISP_PRIMARY, dev, dev->width, dev->height);
    // One zeroed buffer for the front and one for each back buffer: at 320x240 with two back
    // buffers, three of 76800 bytes.
    primary->chain.assign(size_t(1 + backBuffers), std::vector<uint8_t>(size_t(dev->width) * size_t(dev->height)));
    if (backBuffers > 0) {
        // A single handle serves however many back buffers there are. It is not counted in
        // `alive`, because it is deleted together with the primary.
        DispSurface* back = NewSurface(DISP_BACK, dev, primary->width, primary->height);
        back->owner = primary;
        primary->back = back;
    }
    dev->primary = primary;
    ++dev->alive;
    Shown = dev;
    return primary;
}

DispSurface* DispGetBackBuffer(DispSurface* primary) {
    if (primary == nullptr || DevFault(FAULT_DISP_BACKBUFFER)) return SetupFailed<DispSurface*>(nullptr);
    if (primary->kind != DISP_PRIMARY) return nullptr;
    return primary->back;
}

DispPalette* DispCreatePalette(DispDevice* dev, const PalEntry entries[256]) {
    if (dev == nullptr || DevFault(FAULT_DISP_PALETTE)) return SetupFailed<DispPalette*>(nullptr);
    DispPalette* palette = new DispPalette{};
    palette->dev = dev;
    // The creator's reference. DispAttachPalette adds another, so the creator may release the
    // palette while it is attached and the colours remain.
    palette->refs = 1;
    std::memcpy(palette->entries, entries, sizeof(palette->entries));
    ++dev->alive;
    return palette;
}

bool DispAttachPalette(DispSurface* primary, DispPalette* palette) {
    if (primary == nullptr || palette == nullptr || DevFault(FAULT_DISP_ATTACH)) return SetupFailed(false);
    // Only the visible surface takes a palette: it is the display's.
    if (primary->kind != DISP_PRIMARY) return false;
    // Attaching the same palette again takes no second reference; the primary gives back only one,
    // so an extra would keep the palette alive forever.
    if (primary->palette == palette) return true;
    ++palette->refs;
    if (primary->palette != nullptr) PaletteUnref(primary->palette);
    primary->palette = palette;
    PaletteChanged = true;
    return true;
}

bool DispGetRefreshRate(DispDevice* dev, uint32_t* hz) {
    if (dev == nullptr) return false;
    return DevRefreshRate(hz);
}

DispSurface* DispCreateSurface(DispDevice* dev, int width, int height, bool systemMemory) {
    if (dev == nullptr) return nullptr;
    if (DevFault(systemMemory ? FAULT_SURFACE_SYSTEM : FAULT_SURFACE_VIDEO)) return nullptr;
    // The bound also keeps the allocation below to at most 8192 * 8192 = 67108864 bytes.
    if (width <= 0 || height <= 0 || width > SURFACE_MAX_SIDE || height > SURFACE_MAX_SIDE) return nullptr;
    DispSurface* surface = NewSurface(DISP_OFFSCREEN, dev, width, height);
    surface->systemMemory = systemMemory;
    surface->pixels.assign(size_t(width) * size_t(height), 0);
    ++dev->alive;
    return surface;
}

bool DispSetColorKey(DispSurface* surface) {
    if (surface == nullptr || DevFault(FAULT_COLORKEY)) return false;
    // Only a flag: the pixels stay as they are, and a copy skips index 0 when its `keyed` argument
    // is set as well.
    surface->colorKey = true;
    return true;
}

bool DispFlip(DispSurface* primary) {
    if (primary == nullptr || primary->kind != DISP_PRIMARY) return false;
    if (primary->lost || primary->chain.size() < 2) return false;
    // Front <- first back buffer <- second back buffer <- old front: the handle now names the next.
    std::rotate(primary->chain.begin(), primary->chain.begin() + 1, primary->chain.end());
    // The rotation reorders the buffers without copying pixels, so the new front still has to be
    // marked for presentation.
    DispNoteWrite(primary);
    return true;
}

bool DispLock(DispSurface* surface, DispLockInfo* out) {
    if (surface == nullptr || DevFault(FAULT_LOCK)) return false;
    // A surface takes one lock at a time; a second is refused until DispUnlock.
    if (DispSurfaceLost(surface) || surface->locked) return false;
    surface->locked = true;
    out->pixels = DispPixels(surface);
    out->pitch = surface->pitch;
    out->width = surface->width;
    out->height = surface->height;
    // The holder may write anything into a locked visible surface.
    DispNoteWrite(surface);
    return true;
}

void DispUnlock(DispSurface* surface) {
    if (surface == nullptr) return;
    surface->locked = false;
}

bool DispIsLost(DispSurface* surface) { return surface != nullptr && DispSurfaceLost(surface); }

bool DispRestore(DispSurface* surface) {
    if (surface == nullptr) return false;
    // The back handle has no loss state of its own in use, so restoring it clears the primary's
    // flag, which covers the whole chain.
    DispSurface* target = surface->kind == DISP_BACK ? surface->owner : surface;
    target->lost = false;
    return true;
}

bool DispSetPaletteEntries(DispPalette* palette, int first, int count, const PalEntry* entries) {
    if (palette == nullptr || entries == nullptr) return false;
    // Comparing count with 256 - first avoids a sum that could overflow. With first 200, a count
    // of 56 passes and 57 fails; first 256 with count 0 passes and copies nothing.
    if (first < 0 || count < 0 || first > 256 || count > 256 - first) return false;
    std::memcpy(palette->entries + first, entries, size_t(count) * sizeof(PalEntry));
    // Changes to an unattached palette need no presentation; attaching it later sets the flag.
    if (IsDisplayPalette(palette)) PaletteChanged = true;
    return true;
}

void DispReleaseSurface(DispSurface* surface) {
    if (surface == nullptr || surface->kind == DISP_BACK) return;
    DispDevice* dev = surface->dev;
    if (surface->kind == DISP_PRIMARY) {
        delete surface->back;
        // This may destroy the palette and lower `alive`, but the primary is still counted, so
        // `dev` survives for the next line. With a released device and `alive` at 2, this step
        // leaves 1 and the final DeviceObjectGone deletes the device.
        if (surface->palette != nullptr) PaletteUnref(surface->palette);
        dev->primary = nullptr;
    }
    delete surface;
    DeviceObjectGone(dev);
}

void DispReleasePalette(DispPalette* palette) {
    if (palette == nullptr) return;
    PaletteUnref(palette);
}

int DispReleaseDevice(DispDevice* dev) {
    if (dev == nullptr) return 0;
    // Read now because `dev` may be deleted before the answer is returned.
    int alive = dev->alive;
    DevDisplayClose();
    PortDisplayClosed();
    if (Shown == dev) Shown = nullptr;
    if (alive == 0) {
        delete dev;
    } else {
        // Surviving objects still point at the device, so the last DeviceObjectGone deletes it
        // instead.
        dev->released = true;
    }
    return alive;
}
