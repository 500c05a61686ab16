// The main window's procedure: Escape quits, Space pauses the game scene (and the window's title says so),
// the window keeps its palette and its place, and a paint request repaints the picture from the back buffer.
#include "flow/flow.h"
#include "graphics/graphics.h"
#include "shell/shell.h"
#include "sound/sound.h"

namespace {

// The logical screen: the top-left part of the back buffer that a frame draws and presents.

// Gives the display its palette back when another window may have taken it.
void RealisePalette() {
    if (PrimarySurface.surface != nullptr && DisplayPalette != nullptr) {
        DispAttachPalette(PrimarySurface.surface, DisplayPalette);
    }
}

void OnKeyDown(int32_t key) {
    if (key == KEY_ESCAPE) {
        WinPostMessage(MSG_CLOSE, 0, 0);
    } else if (key == KEY_SPACE && SceneNo == 1) {
        // Auto-repeated presses toggle too; the blip sounds for pausing and resuming alike.
        DSPlay(&SoundGroups[SE_PAUSE], 0);
        PauseFlag = !PauseFlag;
        WinSetTitle(PauseFlag ? "Velmora \u2014 paused" : "Velmora");
    }
}

}  // namespace

void WndProc(const WinMessage& msg) {
    switch (msg.kind) {
    case MSG_DESTROY: WinPostQuit(0); return;
    case MSG_MOVE: WinGetClientRect(&ClientRect.left, &ClientRect.top, &ClientRect.right, &ClientRect.bottom); return;
    case MSG_PAINT:
        if (AppRunning && PrimarySurface.surface != nullptr && BackBuffer.surface != nullptr) {
            // The client area is the whole visible surface; the logical screen fills it as a frame's
            // presentation does, so the 640x480 display shows it doubled.
            const Rect logical = {0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT};
            DispStretch(PrimarySurface.surface, &ClientRect, BackBuffer.surface, &logical, false);
        }
        return;
    case MSG_ACTIVATEAPP: AppActive = msg.flag != 0; return;
    case MSG_KEYDOWN: OnKeyDown(msg.key); return;
    case MSG_QUERYNEWPALETTE: RealisePalette(); return;
    case MSG_PALETTECHANGED:
        // A change this window made itself needs no answer.
        if (msg.flag == 0) {
            RealisePalette();
        }
        return;
    default: WinDefaultProc(msg); return;
    }
}
