// The sound objects, shared by the sound calls and the mixer. The game sees them only by pointer.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound.h"

struct SndDevice {
    SndFormat primaryFormat;
};

// The samples of a buffer, shared with its duplicates.
struct SndSamples {
    std::vector<uint8_t> bytes;
};

struct SndBuffer {
    SndDevice* dev;
    bool primary;  // the primary buffer holds no samples and never plays
    SndFormat format;
    std::shared_ptr<SndSamples> samples;
    // The mixer's state. Changed under DevAudioLock; read by MixerRender on the audio thread.
    const uint8_t* data;  // the samples' bytes (kept alive by `samples`)
    uint32_t frames;      // whole sample frames in the buffer
    uint32_t frameBytes;  // bytes of one frame (the block align)
    uint32_t position;    // the frame played next
    uint32_t fraction;    // how far past `position`, in 1/2^32 of a frame
    bool playing;
    bool loop;
    int32_t volume;
    int32_t pan;
    float gainLeft;  // volume and pan as linear gains
    float gainRight;
    // The mixer's list of buffers.
    SndBuffer* prev;
    SndBuffer* next;
};

// The mixer's list of every buffer with samples (linked and unlinked under DevAudioLock).
void MixerLink(SndBuffer* buffer);
void MixerUnlink(SndBuffer* buffer);
// The gains for a buffer's volume and pan.
void MixerGains(int32_t volume, int32_t pan, float* left, float* right);
