// Shutdown: the clock resolution, then sound, then the display with every surface still loaded. Each
// teardown skips what was never made, so this is safe after a start-up that stopped half-way.
#include "graphics/graphics.h"
#include "platform/clock.h"
#include "shell/shell.h"
#include "sound/sound.h"

void ReleaseSystem() {
    ClockEndPeriod();
    DS_Release();
    DDRelease();
}
