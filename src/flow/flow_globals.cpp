/*
 * Holds the state the scenes keep between frames, zeroed so that each sequence begins at its first
 * phase.
 */
#include "flow/flow.h"

int32_t SceneNo = 0;

int32_t TitleState = 0;
int32_t TitlePhase = 0;
int32_t WaveTimer = 0;

int32_t ClearPhase = 0;
int32_t BannerWidth = 0;
int32_t BannerHeight = 0;
int32_t DeathPhase = 0;
int32_t DeathTimer = 0;
bool PauseFlag = false;

int32_t RecordValue = 0;

// Repeats the initialisers above, so a changed start value must change here too.
void ResetFlowGlobals() {
    SceneNo = 0;
    TitleState = 0;
    TitlePhase = 0;
    WaveTimer = 0;
    ClearPhase = 0;
    BannerWidth = 0;
    BannerHeight = 0;
    DeathPhase = 0;
    DeathTimer = 0;
    PauseFlag = false;
    RecordValue = 0;
}
