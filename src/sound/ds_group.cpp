// Creating and releasing the sound groups: one buffer loaded from the WAV file and its duplicates, which
// share its samples so that the same sound can be heard several times at once.
#include <cstdio>
#include <cstring>

#include "common/common.h"
#include "platform/memory.h"
#include "sound/sound.h"

namespace {

constexpr int32_t GROUP_BUFFERS_MAX = 1024;

// Gives back the buffers made so far and the array, leaving the group empty.
void AbandonGroup(SoundGroup* group, int32_t made) {
    for (int32_t i = made - 1; i >= 0; --i) {
        if (group->buffers[i] != nullptr) {
            SndReleaseBuffer(group->buffers[i]);
        }
    }
    MemFree(group->buffers);
    std::memset(group, 0, sizeof *group);
}

}  // namespace

// Loads every sound of the table whose group is still empty. Stops at the first failure.
int DSCreateBufferGroup(SoundGroup* groups, const SoundTableRow* table) {
    for (int id = 0; id < SOUND_COUNT; ++id) {
        if (groups[id].buffers != nullptr) {
            continue;
        }
        const SoundTableRow& row = table[id];
        if (!DSCreateBufferGropeFromFile(&groups[id], row.fileName, row.buffers, row.volume)) {
            DebugTrace("DSCreateBufferGropeFromFile失敗！");
            return 0;
        }
    }
    return 1;
}

// One group of `buffers` buffers from the file; a volume other than 0 is set on each of them.
// A group that cannot be made whole is left empty, with nothing of it kept.
bool DSCreateBufferGropeFromFile(SoundGroup* group, const char* fileName, int32_t buffers, int32_t volume) {
    if (DSObject == nullptr) {
        return true;
    }
    std::memset(group, 0, sizeof *group);

    if (buffers < 1 || buffers > GROUP_BUFFERS_MAX) {
        DSTraceFile("%sのメモリ確保失敗！", fileName);
        return false;
    }
    group->buffers = static_cast<SndBuffer**>(MemAlloc(sizeof(SndBuffer*) * size_t(buffers)));
    if (group->buffers == nullptr) {
        DSTraceFile("%sのメモリ確保失敗！", fileName);
        return false;
    }
    for (int32_t i = 0; i < buffers; ++i) {
        group->buffers[i] = nullptr;
    }

    if (!DSCreateBufferFromFile(&group->buffers[0], fileName)) {
        AbandonGroup(group, 1);
        return false;
    }
    for (int32_t i = 1; i < buffers; ++i) {
        if (!DSDuplicateBuffer(&group->buffers[i], group->buffers[0])) {
            DSTraceFile("%sのメモリ共用バッファの生成失敗！", fileName);
            AbandonGroup(group, i + 1);
            return false;
        }
    }

    group->count = buffers;
    std::snprintf(group->name, sizeof group->name, "%s", fileName);
    if (volume != 0) {
        for (int32_t i = 0; i < buffers; ++i) {
            DSSetVolume(group, i, volume, 0);
        }
    }
    return true;
}

// Gives back the duplicates, then the buffer they share their samples with, then the array. count and
// nextBuffer keep their values.
void DSReleaseBufferGroup(SoundGroup* group) {
    if (DSObject == nullptr || group->buffers == nullptr) {
        return;
    }
    for (int32_t i = 1; i < group->count; ++i) {
        if (group->buffers[i] != nullptr) {
            SndReleaseBuffer(group->buffers[i]);
            group->buffers[i] = nullptr;
        }
    }
    if (group->buffers[0] != nullptr) {
        SndReleaseBuffer(group->buffers[0]);
        group->buffers[0] = nullptr;
    }
    MemFree(group->buffers);
    group->buffers = nullptr;
}
