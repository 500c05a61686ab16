// One frame of the game: pace, recover a lost display, read the pad, step the scene, send the faded
// palette, present.
#include "flow/flow.h"
#include "graphics/graphics.h"
#include "input/pad.h"
#include "platform/clock.h"
#include "shell/shell.h"

namespace {

constexpr uint32_t FRAMES_PER_SECOND = 85;

}  // namespace

bool UpdateFrame() {
    while (!CheckFrameRate(FRAMES_PER_SECOND)) {
        ClockWait(FrameWaitLeft());
    }
    if (!DDRestoreSurfaces()) {
        return false;
    }
    GetPadState(&PadState, 0, PAD_SOURCE_JOYSTICK | PAD_SOURCE_KEYBOARD);

    bool sceneOk = true;
    if (SceneNo == 0) {
        sceneOk = TitleScene();
    } else if (SceneNo == 1) {
        sceneOk = GameScene();
    }
    if (!sceneOk) {
        return false;
    }

    if (PaletteUpdate && DisplayPalette != nullptr) {
        DispSetPaletteEntries(DisplayPalette, 0, FADED_ENTRIES, WorkPalette);
    }
    DDPresent();
    return true;
}
