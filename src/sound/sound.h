// The sound layer: the sound device, the WAV reader, the eleven sound groups whose buffers play strictly
// in turn, and the random ambient voices heard during play.
#pragma once
#include <cstdint>
#include <span>
#include "platform/sound.h"

// ---- Sound set-up and WAV loading ----

extern SndDevice* DSObject;  // the sound device; nullptr before DS_Init and after DS_Release
extern SndBuffer* DSPrimaryBuffer;

// One WAV file in memory.
struct WaveData {
    SndFormat format;  // the file's "fmt " chunk, as stored
    uint8_t* samples;  // the "data" chunk's bytes (heap); nullptr when none
    uint32_t size;     // bytes in samples
};

bool DS_Init(uint32_t samplesPerSec, uint16_t bitsPerSample, uint16_t channels);
void DS_Release();
// Reads a PCM WAV file: a "fmt " chunk of at most 18 bytes with format tag 1 (channels, rate and sample
// size as the file gives them) and, after it, a "data" chunk wholly inside the file. On success the samples are a MemAlloc block owned
// by *wave; on failure the answer is false, nothing stays allocated and *wave is left as it was.
bool LoadWaveFile(const char* fileName, WaveData* wave);
// The same reader on a file already in memory.
bool LoadWaveBytes(std::span<const uint8_t> file, WaveData* wave);
// Frees the samples (if any) and sets the pointer to nullptr.
void FreeWaveData(WaveData* wave);

// ---- Sound groups and playback ----

constexpr int SE_CURSOR = 0;
constexpr int SE_DOOR = 1;
constexpr int SE_OPEN = 2;
constexpr int SE_APPEAR = 3;
constexpr int SE_SEAL = 4;
constexpr int SE_PAUSE = 5;
constexpr int SE_DEATH = 6;
constexpr int SE_SCREAM = 7;
constexpr int SE_GROAN = 8;
constexpr int SE_DEVIL_CHILD = 9;
constexpr int SE_HELP = 10;
constexpr int SOUND_COUNT = 11;

struct SoundGroup {
    char name[260];       // the WAV file the group was created from
    SndBuffer** buffers;  // element 0 from the file, the rest its duplicates (heap)
    int32_t count;
    int32_t nextBuffer;  // the buffer the next DSPlay uses
};

struct SoundTableRow {
    const char* fileName;
    int32_t buffers;
    int32_t volume;  // hundredths of a decibel; 0 keeps the default
};

extern const SoundTableRow SoundTable[SOUND_COUNT];
extern SoundGroup SoundGroups[SOUND_COUNT];

int DSCreateBufferGroup(SoundGroup* groups, const SoundTableRow* table);
bool DSCreateBufferGropeFromFile(SoundGroup* group, const char* fileName, int32_t buffers, int32_t volume);
bool DSCreateBufferFromFile(SndBuffer** slot, const char* fileName);
bool DSDuplicateBuffer(SndBuffer** slot, SndBuffer* source);
void DSReleaseBufferGroup(SoundGroup* group);
// Formats `format` (one "%s") with the WAV file's name into a 256-byte text and hands it to DebugTrace:
// the failure texts of the loaders above. A text that does not fit is cut short.
void DSTraceFile(const char* format, const char* fileName);
void DSPlay(SoundGroup* group, uint32_t flags);
int32_t DSSetVolume(SoundGroup* group, int32_t index, int32_t volume, uint8_t relative);
int32_t DSGetVolume(SoundGroup* group, int32_t index);
int32_t DSSetPan(SoundGroup* group, int32_t index, int32_t pan, uint8_t relative);
int32_t DSGetPan(SoundGroup* group, int32_t index);
void PlayAmbientVoice();

// Puts every global of this folder back to its start value, as at program start. It releases nothing:
// whatever a global held must have been released before. Called by tests, benchmarks and tools that
// run the game more than once in one process.
void ResetSoundGlobals();
