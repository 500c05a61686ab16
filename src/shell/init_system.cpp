// Start-up, once, after the window is shown, and shutdown. InitSystem stops at the first failing step
// without undoing the steps already done; ReleaseSystem tears down whatever exists.
#include <cstring>

#include "common/common.h"
#include "graphics/graphics.h"
#include "input/pad.h"
#include "platform/clock.h"
#include "shell/shell.h"
#include "sound/sound.h"

namespace {

// No display offers a mode this wide, so a non-zero setting makes the set-up fall through to 640x480.
constexpr int32_t REFUSED_WIDTH = 319;

}  // namespace

bool InitSystem() {
    ClockBeginPeriod();
    SeedRandom(ClockNow());

    int32_t setting = 0;
    if (!LoadSetting(&setting)) {
        setting = 0;
    }
    if (setting != 0) {
        DisplayModes[0].width = REFUSED_WIDTH;
    }

    if (!DDInit(DisplayModes)) {
        return false;
    }
    if (!DDLoadSlot(SLOT_LETTERS)) {
        return false;
    }
    if (!DDLoadPaletteFromFile(BasePalette, "bmp\\アクセサリ.bmp")) {
        DebugTrace("DDLoadPaletteFromFile失敗");
        return false;
    }
    DebugTrace("DDLoadPaletteFromFile成功");
    std::memcpy(WorkPalette, BasePalette, sizeof(WorkPalette));

    if (!LoadHalfBlendTable(HalfBlendTable, "bmp\\新半透明パレット.dat")) {
        DebugTrace("LoadHalfBlendTable失敗");
        return false;
    }
    DDChoosePresentation();

    if (!DS_Init(22050, 8, 1)) {
        DebugTrace("DS_Init失敗！");
        return false;
    }
    if (DSCreateBufferGroup(SoundGroups, SoundTable) == 0) {
        DebugTrace("DSCreateBufferGroup失敗！");
        return false;
    }

    DDFillRect(&BackBuffer, 0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT, 6);
    SetPadButtons(&PadState);
    return true;
}

// Shutdown: the clock resolution, then sound, then the display with every surface still loaded. Each
// teardown skips what was never made, so this is safe after a start-up that stopped half-way.
void ReleaseSystem() {
    ClockEndPeriod();
    DS_Release();
    DDRelease();
}
