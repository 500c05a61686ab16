/*
 * Holds the state that the window procedure, start-up and message loop share, and puts it, or the
 * whole game's globals, back to start values.
 */
#include "actors/actor.h"
#include "common/common.h"
#include "flow/flow.h"
#include "graphics/graphics.h"
#include "input/pad.h"
#include "shell/shell.h"
#include "sound/sound.h"
#include "stage/stage.h"

bool AppActive = false;
bool AppRunning = false;
Rect ClientRect = {0, 0, 0, 0};

void ResetShellGlobals() {
    AppActive = false;
    AppRunning = false;
    ClientRect = {0, 0, 0, 0};
    // The pacer's variables are private to its own file, so they are reset through this call.
    ResetFramePacer();
}

void ResetGameGlobals() {
    ResetCommonGlobals();
    ResetGraphicsGlobals();
    ResetSoundGlobals();
    ResetInputGlobals();
    ResetStageGlobals();
    ResetActorsGlobals();
    ResetFlowGlobals();
    ResetShellGlobals();
}
