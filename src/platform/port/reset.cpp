// The whole layer back to its start, for the memory device's reset.
#include "platform/port/options.h"
#include "platform/port/playback.h"
#include "platform/port/port_internal.h"
#include "platform/port/recorder.h"

void PortReset() {
    RecorderStop();
    RecorderEnable(false);
    PlaybackStop();
    FramesReset();
    ActivityReset();
    OptionsScreenReset();
    PauseSignReset();
    ScreensReset();
    InputReset();
    KeysReset();
    PictureReset();
    OptionsReset();
    ShownReset();
    DebugReset();
}
