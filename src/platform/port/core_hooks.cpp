// What the platform core tells the layer about the window's and the display's life (device.h).
#include "platform/device.h"
#include "platform/port/port_internal.h"
#include "platform/port/recorder.h"
#include "platform/port/scaling.h"

void PortWindowOpened() {
    ActivityReset();
    RecorderStart();
}

void PortWindowClosing() { RecorderStop(); }

void PortDisplayOpened() { ScalingLoad(); }

void PortDisplayClosed() {
    PictureForget();
    ShownDisplayClosed();
}
