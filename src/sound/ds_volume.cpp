// Volume and pan of one buffer of a group. Volume runs from -10000 (silent) to 0 (full), pan from -10000
// (left) to 10000 (right). A relative flag of exactly 1 adds to the buffer's current value.
#include <algorithm>

#include "sound/sound.h"

namespace {

constexpr int32_t VOLUME_MIN = -10000;
constexpr int32_t VOLUME_MAX = 0;
constexpr int32_t PAN_MIN = -10000;
constexpr int32_t PAN_MAX = 10000;

// The buffer at `index`, or nullptr when the group has none there.
SndBuffer* GroupBuffer(const SoundGroup* group, int32_t index) {
    if (group->buffers == nullptr || index < 0 || index >= group->count) {
        return nullptr;
    }
    return group->buffers[index];
}

// One setting of one buffer: the value (added to the current one when relative is exactly 1), clamped to
// its range, is set and answered. Without a device, or without that buffer, nothing is set and 0 answered.
using SndGet = int32_t (*)(SndBuffer*);
using SndSet = void (*)(SndBuffer*, int32_t);

int32_t SetClamped(SoundGroup* group, int32_t index, int32_t value, uint8_t relative, int32_t low, int32_t high,
                   SndGet get, SndSet set) {
    if (DSObject == nullptr) {
        return 0;
    }
    SndBuffer* buffer = GroupBuffer(group, index);
    if (buffer == nullptr) {
        return 0;
    }
    int64_t wanted = value;
    if (relative == 1) {
        wanted += get(buffer);
    }
    const int32_t clamped = int32_t(std::clamp<int64_t>(wanted, low, high));
    set(buffer, clamped);
    return clamped;
}

int32_t GetSetting(SoundGroup* group, int32_t index, SndGet get) {
    if (DSObject == nullptr) {
        return 0;
    }
    SndBuffer* buffer = GroupBuffer(group, index);
    return buffer != nullptr ? get(buffer) : 0;
}

}  // namespace

int32_t DSSetVolume(SoundGroup* group, int32_t index, int32_t volume, uint8_t relative) {
    return SetClamped(group, index, volume, relative, VOLUME_MIN, VOLUME_MAX, SndGetVolume, SndSetVolume);
}

int32_t DSGetVolume(SoundGroup* group, int32_t index) { return GetSetting(group, index, SndGetVolume); }

int32_t DSSetPan(SoundGroup* group, int32_t index, int32_t pan, uint8_t relative) {
    return SetClamped(group, index, pan, relative, PAN_MIN, PAN_MAX, SndGetPan, SndSetPan);
}

int32_t DSGetPan(SoundGroup* group, int32_t index) { return GetSetting(group, index, SndGetPan); }
