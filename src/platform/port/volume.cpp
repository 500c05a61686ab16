// The sound's way from the mixer to the device, through the master volume.
#include "platform/port/volume.h"

#include <atomic>
#include <cmath>

#include "platform/device.h"
#include "platform/port/port.h"

namespace {

std::atomic<float> Gain{1.0f};  // set by the game's thread, read on the device's audio thread

}  // namespace

void PortRenderAudio(int16_t* out, int frames, int rate) {
    MixerRender(out, frames, rate);
    const float gain = Gain.load(std::memory_order_relaxed);
    if (gain >= 1.0f) return;
    for (int i = 0; i < 2 * frames; ++i) {
        out[i] = int16_t(std::lround(float(out[i]) * gain));
    }
}

void VolumeSet(float gain) { Gain.store(gain > 1.0f ? 1.0f : gain > 0.0f ? gain : 0.0f, std::memory_order_relaxed); }

float VolumeGain() { return Gain.load(std::memory_order_relaxed); }
