// The software mixer: every playing buffer is resampled to the output rate with linear
// interpolation, scaled by its volume and pan, and summed into signed 16-bit stereo with saturation.
// MixerRender runs on the device's audio thread, under DevAudioLock; it never allocates.
#include <algorithm>
#include <cmath>

#include "platform/device.h"
#include "platform/sound_internal.h"

namespace {

SndBuffer* First = nullptr;

// Frames mixed at a time into the 32-bit accumulator on the stack.
constexpr int MIX_BLOCK = 256;

// One channel of one frame as a signed 16-bit value.
inline int32_t Sample(const SndBuffer* b, uint32_t frame, int channel) {
    const uint8_t* p = b->data + size_t(frame) * b->frameBytes;
    if (b->format.bitsPerSample == 8) return (int32_t(p[channel]) - 128) * 256;
    p += channel * 2;
    return int16_t(uint16_t(p[0] | p[1] << 8));
}

// Mixes `count` frames of one buffer into acc; stops the buffer at its end unless it loops.
void MixBuffer(SndBuffer* b, int32_t* acc, int count, uint64_t step) {
    const uint64_t length = uint64_t(b->frames) << 32;
    uint64_t pos = (uint64_t(b->position) << 32) | b->fraction;
    const bool stereo = b->format.channels == 2;
    const int rightChannel = stereo ? 1 : 0;
    for (int i = 0; i < count; ++i) {
        if (pos >= length) {
            if (!b->loop) {
                b->playing = false;
                b->position = 0;
                b->fraction = 0;
                return;
            }
            pos %= length;
        }
        const uint32_t frame = uint32_t(pos >> 32);
        const float t = float(uint32_t(pos)) * (1.0f / 4294967296.0f);
        uint32_t nextFrame = frame + 1;
        if (nextFrame >= b->frames) nextFrame = b->loop ? 0 : frame;
        const int32_t l0 = Sample(b, frame, 0);
        const int32_t l1 = Sample(b, nextFrame, 0);
        const float left = float(l0) + float(l1 - l0) * t;
        float right = left;
        if (stereo) {
            const int32_t r0 = Sample(b, frame, rightChannel);
            const int32_t r1 = Sample(b, nextFrame, rightChannel);
            right = float(r0) + float(r1 - r0) * t;
        }
        acc[2 * i] += int32_t(left * b->gainLeft);
        acc[2 * i + 1] += int32_t(right * b->gainRight);
        pos += step;
    }
    if (pos >= length) {
        if (b->loop) {
            pos %= length;
        } else {
            b->playing = false;
            pos = 0;
        }
    }
    b->position = uint32_t(pos >> 32);
    b->fraction = uint32_t(pos);
}

}  // namespace

void MixerLink(SndBuffer* buffer) {
    buffer->prev = nullptr;
    buffer->next = First;
    if (First != nullptr) First->prev = buffer;
    First = buffer;
}

void MixerUnlink(SndBuffer* buffer) {
    if (buffer->prev != nullptr)
        buffer->prev->next = buffer->next;
    else if (First == buffer)
        First = buffer->next;
    if (buffer->next != nullptr) buffer->next->prev = buffer->prev;
    buffer->prev = nullptr;
    buffer->next = nullptr;
}

void MixerGains(int32_t volume, int32_t pan, float* left, float* right) {
    // Hundredths of a decibel: gain = 10^(value / 2000); -10000 is silence.
    auto gain = [](int32_t hundredths) {
        return hundredths <= -10000 ? 0.0f : float(std::pow(10.0, double(hundredths) / 2000.0));
    };
    float g = gain(volume);
    *left = g * gain(std::min(0, -pan));
    *right = g * gain(std::min(0, pan));
}

bool MixerSilent() {
    for (const SndBuffer* b = First; b != nullptr; b = b->next) {
        if (b->playing && b->frames != 0) return false;
    }
    return true;
}

void SndStopAll() {
    DevAudioLock();
    for (SndBuffer* b = First; b != nullptr; b = b->next) b->playing = false;
    DevAudioUnlock();
}

void MixerRender(int16_t* out, int frames, int rate) {
    if (out == nullptr || frames <= 0) return;
    int32_t acc[2 * MIX_BLOCK];
    for (int done = 0; done < frames; done += MIX_BLOCK) {
        const int count = std::min(MIX_BLOCK, frames - done);
        std::fill(acc, acc + 2 * count, 0);
        if (rate > 0) {
            for (SndBuffer* b = First; b != nullptr; b = b->next) {
                if (!b->playing || b->frames == 0) continue;
                const uint64_t step = (uint64_t(b->format.samplesPerSec) << 32) / uint64_t(rate);
                MixBuffer(b, acc, count, step);
            }
        }
        int16_t* dest = out + 2 * size_t(done);
        for (int i = 0; i < 2 * count; ++i) dest[i] = int16_t(std::clamp(acc[i], -32768, 32767));
    }
}
