// The stage-clear sequence: a banner grows one pixel a frame each way (centred on x 168, its bottom on
// y 112) to 96 by 32, waits for button A, and hands over to the fade-out. Button A shows it at full size
// at once. Enemies and counters are not drawn meanwhile.
#include "actors/draw.h"
#include "flow/flow.h"
#include "graphics/graphics.h"
#include "input/pad.h"
#include "stage/stage.h"

namespace {

constexpr int32_t BANNER_WIDTH = 96;
constexpr int32_t BANNER_HEIGHT = 32;

// The game scene does not filter the pad: A held without B counts as pressed on every frame.
bool APressed() { return PadState.Button == 1; }

void DrawGrowingBanner() {
    DrawMap();
    DrawPlayer(&Player);
    DDStretchBlt(&BackBuffer, 168 - BannerWidth / 2, 112 - BannerHeight, BannerWidth, BannerHeight,
                 &BitmapSurfaces[SLOT_FIXED_TEXT], 0, 0, BANNER_WIDTH, BANNER_HEIGHT, DDBLT_KEYSRC);
    DrawCircleMask();
}

void DrawFullBanner() {
    DrawMap();
    DrawPlayer(&Player);
    DDBltClip(&BackBuffer, 120, 80, BANNER_WIDTH, BANNER_HEIGHT, &BitmapSurfaces[SLOT_FIXED_TEXT], 0, 0, 1);
    DrawCircleMask();
}

// widen is false on the sequence's first frame, which shows the banner 1 by 1.
void GrowBanner(bool widen) {
    if (widen && BannerWidth < BANNER_WIDTH) {
        BannerWidth += 1;
    }
    if (BannerHeight < BANNER_HEIGHT) {
        BannerHeight += 1;
    }
    if (APressed()) {
        BannerWidth = BANNER_WIDTH;
        BannerHeight = BANNER_HEIGHT;
        ClearPhase = 2;
    } else if (BannerWidth >= BANNER_WIDTH) {
        ClearPhase = 2;
    }
    DrawGrowingBanner();
}

}  // namespace

void StageClear() {
    switch (ClearPhase) {
    case 0:
        ClearPhase = 1;
        BannerHeight = 0;
        BannerWidth = 1;
        GrowBanner(false);
        break;
    case 1: GrowBanner(true); break;
    case 2:
        if (APressed()) {
            ClearPhase = 3;
        }
        DrawFullBanner();
        break;
    case 3:
        DrawFullBanner();
        ClearPhase = 0;
        StageState.GameSubState = 4;
        PaletteUpdate = true;
        break;
    default: break;
    }
}
