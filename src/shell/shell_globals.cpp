#include "shell/shell.h"

int32_t SceneNo = 0;
bool AppActive = false;
bool AppRunning = false;
bool PaletteUpdate = false;
int32_t NoFlip = 0;
Rect ClientRect = {0, 0, 0, 0};
bool PauseFlag = false;
