// The sound device: static buffers of PCM sound mixed in software. Volume is in hundredths of a decibel
// (0 full, -10000 silent); pan runs from -10000 (left) to 10000 (right), attenuating the far side by
// |pan| hundredths of a decibel.
#pragma once
#include <cstdint>

struct SndDevice;
struct SndBuffer;

// The format of a buffer's samples, as a WAV file's "fmt " chunk gives it.
struct SndFormat {
    uint16_t formatTag;  // 1: PCM
    uint16_t channels;   // 1 or 2
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;
    uint16_t blockAlign;
    uint16_t bitsPerSample;  // 8 (unsigned) or 16 (signed)
    uint16_t extraSize;
};

// DS_Init, in order; each answers nullptr/false on failure.
SndDevice* SndCreateDevice();
bool SndSetCooperative(SndDevice* dev);
SndBuffer* SndCreatePrimary(SndDevice* dev);
void SndSetPrimaryFormat(SndBuffer* primary, const SndFormat& format);

// DSCreateBufferFromFile: a buffer of `bytes` bytes of the given format; nullptr on failure or for a
// format the mixer cannot play.
SndBuffer* SndCreateBuffer(SndDevice* dev, const SndFormat& format, uint32_t bytes);
// Access to the whole buffer's bytes, to fill it; false on failure.
bool SndLock(SndBuffer* buffer, uint8_t** bytes, uint32_t* length);
void SndUnlock(SndBuffer* buffer);
// DSDuplicateBuffer: a second buffer that shares the samples of `source`; nullptr on failure.
SndBuffer* SndDuplicate(SndDevice* dev, SndBuffer* source);

// DSPlay.
void SndStop(SndBuffer* buffer);
void SndSetPosition(SndBuffer* buffer, uint32_t bytePosition);
void SndPlay(SndBuffer* buffer, bool loop);

// DSSetVolume / DSGetVolume / DSSetPan / DSGetPan.
void SndSetVolume(SndBuffer* buffer, int32_t volume);
int32_t SndGetVolume(SndBuffer* buffer);
void SndSetPan(SndBuffer* buffer, int32_t pan);
int32_t SndGetPan(SndBuffer* buffer);

// DS_Release and DSReleaseBufferGroup. Samples shared with duplicates live until the last is released.
void SndReleaseBuffer(SndBuffer* buffer);
void SndReleaseDevice(SndDevice* dev);
