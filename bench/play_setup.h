// The game started on the memory device and brought into play on a chosen stage, for the programs that
// time play frames and weigh the game's memory. Everything goes through the game's own functions: the
// start-up, the stage set-up, the frame step and the leave step.
#pragma once
#include <cstdint>
#include <vector>

#include "actors/enemy.h"
#include "actors/player.h"
#include "platform/types.h"
#include "stage/stage.h"

// Moves into the generated data folder, resets the memory device (320x240 only, 60 Hz) and the game, and
// starts the program as WinMain does. False, with the reason on standard error, when any step fails.
bool StartGame();
// WinMain's end: ReleaseSystem and the window.
void StopGame();

// The stage files' sizes in tiles (width * height), loaded with the game's loader; 0 for a file that
// does not load.
std::vector<int64_t> StageLayoutSizes();
// The stage number from 1 to 5 whose file is the largest; among files of equal size, the one that stage
// `preferFor` uses, else the first.
int32_t LargestLayoutStage(int32_t preferFor);

// Sets the game scene up on `layoutStage`'s file and runs frames until play begins. When `stageNo`
// differs, the enemies are made again for `stageNo` (their number grows by ten a stage), so any stage
// number can be played on any layout. The random generator is seeded with `seed` first.
bool EnterPlay(int32_t layoutStage, int32_t stageNo, uint32_t seed);
// The leave step (ExitGame) for the stage in play, as a cleared stage: frees its surfaces, grid and
// enemies and raises StageNo.
void LeaveStage();

// One frame through WinMain's loop: the messages waiting, the frame step (pacing on the virtual clock,
// pad, scene, palette, present request), then the loop's looks at the queue, which show the frame.
bool RunFrame();

// The held direction key for frame `frame` of a simple walk: right, down, left and up, 160 frames each.
void HoldWalkKeys(uint64_t frame);

// What a play frame changes, kept so a run can be put back where it was (after a catch, or before the
// light runs out) and every timed frame is a play frame.
struct PlaySnapshot {
    PlayerRecord player;
    StageStateRecord stage;
    uint32_t rand;
    PalEntry workPalette[256];
    std::vector<Enemy> enemies;
};
PlaySnapshot TakeSnapshot();
void RestoreSnapshot(const PlaySnapshot& snapshot);

// Enemies in the list, and those whose sprite reaches into the play view (the ones drawn translucently).
int32_t EnemyCount();
int32_t VisibleEnemyCount();
