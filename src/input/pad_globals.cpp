#include "input/pad.h"

PadRecord PadState = {};
