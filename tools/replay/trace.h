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

struct TracePlayer {
    int32_t x;
    int32_t y;
    int32_t vx;
    int32_t vy;
    int32_t facing;
    int32_t anim[3];  // number, frame, tick
};

struct TraceFrame {
    uint64_t frame;  // 1 for the first frame
    uint32_t clock;  // clock reading at which the frame started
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
    TracePlayer player;
    std::vector<TraceEnemy> enemies;  // in list order
    int32_t tilesClosed;
    int32_t tilesOpened;
    int32_t tilesExit;
    std::vector<int32_t> sounds;  // sound ids played since the previous line, in call order
    uint32_t rng;
    uint64_t screen;   // FNV-1a of the 320x240 picture shown
    uint64_t palette;  // FNV-1a of the 256 display palette entries
};

// The trace's fields by name, in the order each line writes them. The writer and the tool's help both
// read these lists, so a field is named in one place. A line is:
//   frame, clock, TRACE_STATE_FIELDS..., player {TRACE_PLAYER_FIELDS..., anim}, enemies [{TRACE_ENEMY_FIELDS...,
//   anim}], tiles {TRACE_TILE_FIELDS...}, sounds, rng, screen, palette
struct TraceStateField {
    const char* name;
    int32_t TraceFrame::*number;  // a number field, or
    bool TraceFrame::*flag;       // a true/false field
};
struct TracePlayerField {
    const char* name;
    int32_t TracePlayer::*value;
};
struct TraceEnemyField {
    const char* name;
    int32_t TraceEnemy::*value;
};
struct TraceTileField {
    const char* name;
    int32_t TraceFrame::*value;
};
extern const TraceStateField TRACE_STATE_FIELDS[22];
extern const TracePlayerField TRACE_PLAYER_FIELDS[5];
extern const TraceEnemyField TRACE_ENEMY_FIELDS[11];
extern const TraceTileField TRACE_TILE_FIELDS[3];

// The field list as the tool's help prints it: every name in order, with what the less obvious ones hold,
// wrapped at 104 columns and ending with a newline.
std::string TraceFieldsHelp();

// Fills every game field of *frame from the game's globals: scenes, stage state, player, the enemy list
// (walked from the head's next node to the tail sentinel), the tile counts of the grid and the random
// state. Leaves frame, clock, sounds, screen and palette alone. Reuses the vectors' memory.
void CaptureGameState(TraceFrame* frame);

// Appends to *sounds the sound id of every play call the memory device recorded, in order (a call on a
// buffer of no sound group is skipped). Does not clear the record.
void CaptureSounds(std::vector<int32_t>* sounds);

// Appends the frame's line, newline included, to *out.
void AppendTraceLine(std::string* out, const TraceFrame& frame);
