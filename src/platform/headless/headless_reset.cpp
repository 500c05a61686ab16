// The memory device's state and its reset to the start.
#include "platform/core_internal.h"
#include "platform/headless/headless_internal.h"
#include "platform/report.h"

HeadlessState Headless;

void HeadlessReset() {
    Headless = HeadlessState{};
    WinClearQueue();
    DispClearChanges();
    SndStopAll();
    HeadlessInstallSoundRecord();
    ReportClear();
}
