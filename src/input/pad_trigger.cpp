// The title's one-press filter: a press shows on the first frame any button is down after a frame with
// none, and then reads 0 until every button has been let go.
#include "input/pad.h"

void PadTrigger(PadRecord* pad) {
    const uint16_t raw = pad->Button;
    if (pad->ButtonHeld == 1 && raw != 0) {
        pad->Button = 0;
    }
    if ((pad->Button & 1) != 0 && pad->ButtonHeld == 0) {
        pad->ButtonHeld = 1;
    } else if ((pad->Button & 2) != 0 && pad->ButtonHeld == 0) {
        pad->ButtonHeld = 1;
    } else if (raw == 0) {
        pad->ButtonHeld = 0;
    } else {
        pad->Button = 0;
    }
}
