// What the platform core tells the layer about the window's and the display's life (device.h).
#include "platform/device.h"
#include "platform/port/options.h"
#include "platform/port/port_internal.h"
#include "platform/port/recorder.h"

void PortWindowOpening(const char* title) {
    // Before the device makes the window: it opens in full screen or not as the player chose.
    OptionsLoad();
    PauseSignWindowOpening(title);
}

void PortWindowOpened() {
    ActivityReset();
    RecorderStart();
}

void PortWindowClosing() { RecorderStop(); }

void PortWindowTitled(const char* title) { PauseSignTitled(title); }

void PortDisplayClosed() {
    PictureForget();
    ShownDisplayClosed();
}
