// Heap blocks of the game: the stage's grid rows (LoadMapData), enemy nodes (the enemy list) and the
// sound layer's working blocks (WAV reading, sound groups). A thin wrapper over the C heap that the
// memory device can make fail on purpose, so the game's out-of-memory paths can be tested.
#pragma once
#include <cstddef>

// Answers a block of at least `bytes` bytes, or nullptr when there is no memory for it.
void* MemAlloc(size_t bytes);

// Gives a block of MemAlloc back; nullptr is ignored.
void MemFree(void* block);
