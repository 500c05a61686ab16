/*
 * Holds the shared pad record; reset zeroes its button masks too.
 */
#include "input/pad.h"

PadRecord PadState = {};

void ResetInputGlobals() {
    PadState = {};
}
