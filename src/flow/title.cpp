// The title scene: fade in, ripple the logo, wait for button A, start a game, fade out, hand over to the
// game scene.
#include "common/common.h"
#include "flow/flow.h"
#include "graphics/graphics.h"
#include "input/pad.h"
#include "sound/sound.h"

namespace {

constexpr int32_t RIPPLE_FRAMES = 300;

// After PadTrigger: A newly pressed this frame, without B.
bool StartPressed() { return PadState.Button == 1; }

void FadeInTitle() {
    if (FadeInStep(WorkPalette, 0, FADED_ENTRIES - 1, 0, 0, 0, FADE_STEP, BasePalette)) {
        TitlePhase = 1;
        PaletteUpdate = false;
    }
    DrawTitleBackground();
}

void RippleLogo() {
    WaveTimer -= 1;
    if (StartPressed()) {
        WaveTimer = 0;
        TitlePhase = 2;
    } else if (WaveTimer <= 0) {
        TitlePhase = 2;
    }
    DrawTitleBackground();
    // The ripple calms down as the timer runs out.
    DDWaveBlt(&BackBuffer, 96, 40, 128, 32, 3, WaveTimer / 10, &BitmapSurfaces[SLOT_ACCESSORY], 0, 32, 1);
}

void WaitForStart() {
    if (StartPressed()) {
        DSPlay(&SoundGroups[SE_DOOR], 0);
        StageNo = 1;
        Lives = 2;
        TitlePhase = 3;
        PaletteUpdate = true;
    }
    DrawTitleBackground();
    DrawTitleLogo();
    DrawRecord();
}

void FadeOutTitle() {
    if (FadeOutStep(WorkPalette, 0, FADED_ENTRIES - 1, 0, 0, 0, FADE_STEP, BasePalette)) {
        TitleState = -1;
        PaletteUpdate = false;
    }
    DrawTitleBackground();
    DrawRecord();
}

}  // namespace

bool TitleScene() {
    switch (TitleState) {
    case 0:
        if (!InitTitle()) {
            return false;
        }
        UpdateTitle();
        break;
    case 1: UpdateTitle(); break;
    case -1: ExitTitle(); break;
    default: break;
    }
    return true;
}

bool InitTitle() {
    if (!DDLoadSlot(SLOT_TITLE)) {
        return false;
    }
    if (!DDLoadSlot(SLOT_ACCESSORY)) {
        return false;
    }
    ResetTitle();
    // A missing record is no error: the title shows 0.
    if (!LoadRecord(RECORD_FILE)) {
        RecordValue = 0;
    }
    PaletteUpdate = true;
    TitleState = 1;
    return true;
}

void UpdateTitle() {
    PadTrigger(&PadState);
    switch (TitlePhase) {
    case 0: FadeInTitle(); break;
    case 1: RippleLogo(); break;
    case 2: WaitForStart(); break;
    case 3: FadeOutTitle(); break;
    default: break;
    }
}

void ExitTitle() {
    DDReleaseSurface(&BitmapSurfaces[SLOT_TITLE]);
    DDReleaseSurface(&BitmapSurfaces[SLOT_ACCESSORY]);
    TitleState = 0;
    SceneNo = 1;
}

void ResetTitle() {
    TitlePhase = 0;
    WaveTimer = RIPPLE_FRAMES;
}
