// The full-screen display: set-up in a fixed order of steps, and the teardown that releases whatever
// exists, reporting objects that were left alive.
#include "common/common.h"
#include "graphics/graphics.h"
#include "platform/window.h"

namespace {

// The text handed to the trace for each failing set-up step, by its code.
const char* InitErrorText(int code) {
    switch (code) {
    case DDINIT_CREATEEX: return "CREATEEX_ERR";
    case DDINIT_SETCOOPLEVEL: return "SETCOOPLEVEL_ERR";
    case DDINIT_SETDISPLAYMODE: return "SETDISPLAYMODE_ERR";
    case DDINIT_CREATESURFACE: return "CREATESURFACE_ERR";
    case DDINIT_GETATTACHEDSURFACE: return "GETATTACHEDSURFACE_ERR";
    case DDINIT_CREATEPALETTE: return "CREATEPALETTE_ERR";
    case DDINIT_SETPALETTE: return "SETPALETTE_ERR";
    default: return "";
    }
}

// The palette the display shows until the game palette is loaded: a ramp of red and green with blue
// index 0, every entry reserved for animation.
void MakeInitialPalette(PalEntry entries[256]) {
    for (int i = 0; i < 256; ++i) {
        entries[i] = PalEntry{uint8_t(i), uint8_t(i), 0, 1};
    }
    entries[0] = PalEntry{0, 0, 255, 1};
}

// The steps in order; answers 0 or the code of the first step that failed. Objects made before a failing
// step are left in place for DDRelease.
int InitSteps(DisplayMode modes[2]) {
    DDObject = DispCreate();
    if (DDObject == nullptr) {
        return DDINIT_CREATEEX;
    }
    if (!DispSetExclusive(DDObject)) {
        return DDINIT_SETCOOPLEVEL;
    }

    const DisplayMode* mode = nullptr;
    for (int row = 0; row < 2 && mode == nullptr; ++row) {
        if (DispSetMode(DDObject, modes[row].width, modes[row].height, modes[row].bitsPerPixel)) {
            mode = &modes[row];
        }
    }
    if (mode == nullptr) {
        return DDINIT_SETDISPLAYMODE;
    }

    PrimarySurface.surface = DispCreatePrimary(DDObject, 2);
    if (PrimarySurface.surface == nullptr) {
        return DDINIT_CREATESURFACE;
    }
    BackBuffer.surface = DispGetBackBuffer(PrimarySurface.surface);
    if (BackBuffer.surface == nullptr) {
        return DDINIT_GETATTACHEDSURFACE;
    }

    PalEntry initial[256];
    MakeInitialPalette(initial);
    DisplayPalette = DispCreatePalette(DDObject, initial);
    if (DisplayPalette == nullptr) {
        return DDINIT_CREATEPALETTE;
    }
    if (!DispAttachPalette(PrimarySurface.surface, DisplayPalette)) {
        return DDINIT_SETPALETTE;
    }

    while (WinShowCursor(false) >= 0) {
    }

    for (GfxSurface* record : {&PrimarySurface, &BackBuffer}) {
        record->width = mode->width;
        record->height = mode->height;
        record->sysMemory = 0;
    }
    return 0;
}

}  // namespace

bool DDInit(DisplayMode modes[2]) {
    const int code = InitSteps(modes);
    if (code != 0) {
        DebugTrace(InitErrorText(code));
        return false;
    }
    return true;
}

void DDRelease() {
    for (GfxSurface& slot : BitmapSurfaces) {
        DDReleaseSurface(&slot);
    }
    if (DisplayPalette != nullptr) {
        DispReleasePalette(DisplayPalette);
        DisplayPalette = nullptr;
    }
    // The back buffer belongs to the primary's chain and goes with it.
    DDReleaseSurface(&PrimarySurface);
    BackBuffer = GfxSurface{};
    if (DDObject != nullptr) {
        if (DispReleaseDevice(DDObject) > 0) {
            WinMessageBox("解放漏れがあります", "DirectDraw", 1);
        }
        DDObject = nullptr;
    }
}
