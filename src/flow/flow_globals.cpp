#include "flow/flow.h"

int32_t TitleState = 0;
int32_t TitlePhase = 0;
int32_t WaveTimer = 0;

int32_t ClearPhase = 0;
int32_t BannerWidth = 0;
int32_t BannerHeight = 0;
int32_t DeathPhase = 0;
int32_t DeathTimer = 0;

int32_t RecordValue = 0;
