// Globals and helpers shared by every subsystem: the stage number, the tries left, the random generator
// and the trace hook for failure texts.
#pragma once
#include <cstdint>

// The current stage, from 1; raised by one after each cleared stage, with no upper limit.
extern int32_t StageNo;
// The tries left beyond the current one; the game is over when it falls below 0.
extern int32_t Lives;

// The program's one random generator. Its state is seeded once at start-up with the clock; each draw
// moves it on as state * 214013 + 2531011 (mod 2^32) and answers (state >> 16) & 32767. The course of a
// game for a given seed depends on the order of the draws.
extern uint32_t RandState;
void SeedRandom(uint32_t seed);
int32_t Rand();

// Receives every failure text of start-up, display, sound and stage loading (NUL-terminated, UTF-8).
// Each text goes to the platform's debug channel as one line; nothing reaches the player.
void DebugTrace(const char* text);

// The out-of-memory message box, owned by the main window: shown when a stage cannot get memory for its
// grid. Shared like DebugTrace, since the stage loader below the shell calls it.
void ShowMemoryError();

// Puts every global of this folder back to its start value, as at program start. It releases nothing:
// whatever a global held must have been released before. Called by tests, benchmarks and tools that
// run the game more than once in one process.
void ResetCommonGlobals();
