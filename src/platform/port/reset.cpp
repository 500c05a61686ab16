// The whole layer back to its start, for the memory device's reset.
#include "platform/port/bindings.h"
#include "platform/port/playback.h"
#include "platform/port/port_internal.h"
#include "platform/port/recorder.h"
#include "platform/port/scaling.h"
#include "platform/port/volume.h"

void PortReset() {
    RecorderStop();
    RecorderEnable(false);
    PlaybackStop();
    BindingsSet(BindingsDefault());
    ScalingSet(false);
    FramesReset();
    ActivityReset();
    ScreensReset();
    InputReset();
    PictureReset();
    ShownReset();
    DebugReset();
    VolumeSet(1.0f);
}
