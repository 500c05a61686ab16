// The per-frame trace: one JSON object a line with the game's state after each frame.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct TraceEnemy {
    int32_t x;
    int32_t y;
    int32_t facing;
    int32_t wait;
    int32_t behaviour;
    int32_t appearance;
    int32_t speed;
    int32_t range;
    int32_t counter;
    int32_t targetX;
    int32_t targetY;
    int32_t anim[3];  // number, frame, tick
};

struct TraceFrame {
    uint64_t frame;       // 1 for the first frame
    uint32_t clock;       // clock reading at which the frame started
    int32_t sceneNo;
    int32_t titleState;
    int32_t titlePhase;
    int32_t waveTimer;
    int32_t recordValue;
    int32_t gameState;
    int32_t gameSubState;
    int32_t stageResult;
    bool pauseFlag;
    bool paletteUpdate;
    int32_t stageNo;
    int32_t lives;
    int32_t lightGauge;
    int32_t exitChance;
    bool exitRevealed;
    int32_t cameraX;
    int32_t cameraY;
    int32_t clearPhase;
    int32_t bannerWidth;
    int32_t bannerHeight;
    int32_t deathPhase;
    int32_t deathTimer;
    struct {
        int32_t x;
        int32_t y;
        int32_t vx;
        int32_t vy;
        int32_t facing;
        int32_t anim[3];  // number, frame, tick
    } player;
    std::vector<TraceEnemy> enemies;  // in list order
    int32_t tilesClosed;
    int32_t tilesOpened;
    int32_t tilesExit;
    std::vector<int32_t> sounds;      // sound ids played since the previous line, in call order
    uint32_t rng;
    uint64_t screen;                  // FNV-1a of the 320x240 picture shown
    uint64_t palette;                 // FNV-1a of the 256 display palette entries
};

// Fills every game field of *frame from the game's globals: scenes, stage state, player, the enemy list
// (walked from the head's next node to the tail sentinel), the tile counts of the grid and the random
// state. Leaves frame, clock, sounds, screen and palette alone. Reuses the vectors' memory.
void CaptureGameState(TraceFrame* frame);

// Appends to *sounds the sound id of every play call the memory device recorded, in order (a call on a
// buffer of no sound group is skipped). Does not clear the record.
void CaptureSounds(std::vector<int32_t>* sounds);

// Appends the frame's line, newline included, to *out.
void AppendTraceLine(std::string* out, const TraceFrame& frame);
