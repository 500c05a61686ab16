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

int32_t Clamp(int64_t value, int32_t low, int32_t high) {
    return int32_t(std::clamp<int64_t>(value, low, high));
}

}  // namespace

int32_t DSSetVolume(SoundGroup* group, int32_t index, int32_t volume, uint8_t relative) {
    if (DSObject == nullptr) {
        return 0;
    }
    SndBuffer* buffer = GroupBuffer(group, index);
    if (buffer == nullptr) {
        return 0;
    }
    int64_t wanted = volume;
    if (relative == 1) {
        wanted += SndGetVolume(buffer);
    }
    const int32_t set = Clamp(wanted, VOLUME_MIN, VOLUME_MAX);
    SndSetVolume(buffer, set);
    return set;
}

int32_t DSGetVolume(SoundGroup* group, int32_t index) {
    if (DSObject == nullptr) {
        return 0;
    }
    SndBuffer* buffer = GroupBuffer(group, index);
    return buffer != nullptr ? SndGetVolume(buffer) : 0;
}

int32_t DSSetPan(SoundGroup* group, int32_t index, int32_t pan, uint8_t relative) {
    if (DSObject == nullptr) {
        return 0;
    }
    SndBuffer* buffer = GroupBuffer(group, index);
    if (buffer == nullptr) {
        return 0;
    }
    int64_t wanted = pan;
    if (relative == 1) {
        wanted += SndGetPan(buffer);
    }
    const int32_t set = Clamp(wanted, PAN_MIN, PAN_MAX);
    SndSetPan(buffer, set);
    return set;
}

int32_t DSGetPan(SoundGroup* group, int32_t index) {
    if (DSObject == nullptr) {
        return 0;
    }
    SndBuffer* buffer = GroupBuffer(group, index);
    return buffer != nullptr ? SndGetPan(buffer) : 0;
}
