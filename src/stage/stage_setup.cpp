// The stage's part of setting a stage up: a fresh per-stage state with a full light gauge. The rest of the
// set-up, InitStage, lives with the game scene (flow/game_scene.cpp), since it also sets up the actors.
#include "stage/stage.h"

void ResetStageState() {
    StageState = StageStateRecord{};
    StageState.LightGauge = LIGHT_MAX;
}
