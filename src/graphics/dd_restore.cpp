// Recovery after another program took the display: the primary and its chain come back, lost bitmap
// surfaces come back and those in video memory are reloaded from their files, and the palette is sent
// again.
#include "graphics/graphics.h"

bool DDRestoreSurfaces() {
    if (PrimarySurface.surface == nullptr || !DispIsLost(PrimarySurface.surface)) {
        return true;
    }
    DispRestore(PrimarySurface.surface);
    for (GfxSurface& slot : BitmapSurfaces) {
        if (slot.surface == nullptr || !DispIsLost(slot.surface)) {
            continue;
        }
        DispRestore(slot.surface);
        // Surfaces in system memory keep nothing worth reloading; the scenes redraw them.
        if (slot.sysMemory == 0 && !DDReloadBitmap(&slot)) {
            return false;
        }
    }
    if (DisplayPalette != nullptr) {
        DispSetPaletteEntries(DisplayPalette, 0, 256, WorkPalette);
    }
    return true;
}
