#include "stage/stage.h"

StageMapRecord StageMap = {};
StageStateRecord StageState = {};

const uint8_t TileAttributes[16] = {0, 1, 1, 1, 0, 1, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0};

const char* const StageFiles[STAGE_FILE_COUNT] = {
    "data\\ステージ１.bgd", "data\\ステージ２.bgd", "data\\ステージ３.bgd",
    "data\\ステージ４.bgd", "data\\ステージ５.bgd",
};

void ResetStageGlobals() {
    StageMap = {};
    StageState = {};
}

// The stage's part of setting a stage up: a fresh per-stage state with a full light gauge. The rest of the
// set-up, InitStage, lives with the game scene (flow/game_scene.cpp), since it also sets up the actors.
void ResetStageState() {
    StageState = StageStateRecord{};
    StageState.LightGauge = LIGHT_MAX;
}
