// Game flow: the title scene, the game scene with its sub-states, and the record file.
#pragma once
#include <cstdint>
#include <span>

// Current scene: 0 title, 1 game. Written by the scenes when they are left.
extern int32_t SceneNo;

// ---- Title ----

extern int32_t TitleState;  // 0 set up next step, 1 running, -1 leave next step
extern int32_t TitlePhase;  // 0 fade-in, 1 ripple, 2 waiting, 3 fade-out
extern int32_t WaveTimer;   // frames left of the ripple

bool TitleScene();
bool InitTitle();
void UpdateTitle();
void ExitTitle();
void ResetTitle();
// The title's pictures: the background (black screen, the title picture in the middle), the logo strip
// standing still, and the record label with the last two digits of RecordValue.
void DrawTitleBackground();
void DrawTitleLogo();
void DrawRecord();

// ---- Game scene ----

extern int32_t ClearPhase;
extern int32_t BannerWidth;
extern int32_t BannerHeight;
extern int32_t DeathPhase;
extern int32_t DeathTimer;
// The game scene is paused (Space toggles it in the game scene).
extern bool PauseFlag;

bool GameScene();
// The stage set-up: the game-screen art, the grid, a fresh per-stage state, the closed objects, the
// player and the enemies. It lives with its one caller, the game scene, since it sets up the actors.
bool InitStage();
void RunGameSubState();
void StageStart();
void StagePlay();
void StageClear();
void PlayerDeath();
void StageEnd();
void ExitGame();
// The circle mask over the whole screen, and the full game screen under and over it.
void DrawCircleMask();
void DrawGameScreen();

// ---- Record ----

extern int32_t RecordValue;
constexpr const char* RECORD_FILE = "user_data\\Record.dat";

bool LoadRecord(const char* fileName);
bool SaveRecord(const char* fileName);

// Puts every global of this folder back to its start value, as at program start. It releases nothing:
// whatever a global held must have been released before. Called by tests, benchmarks and tools that
// run the game more than once in one process.
void ResetFlowGlobals();
