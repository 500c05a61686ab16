// Playing a sound: the group's buffers take strict turns; the buffer whose turn it is restarts from its
// beginning whether it is still sounding or not.
#include "sound/sound.h"

namespace {
constexpr uint32_t PLAY_LOOPING = 1;
}

void DSPlay(SoundGroup* group, uint32_t flags) {
    if (DSObject == nullptr || group->buffers == nullptr || group->count < 1) {
        return;
    }
    if (group->nextBuffer < 0 || group->nextBuffer >= group->count) {
        group->nextBuffer = 0;
    }
    SndBuffer* buffer = group->buffers[group->nextBuffer];
    if (buffer != nullptr) {
        SndStop(buffer);
        SndSetPosition(buffer, 0);
        SndPlay(buffer, (flags & PLAY_LOOPING) != 0);
    }
    group->nextBuffer += 1;
    if (group->nextBuffer >= group->count) {
        group->nextBuffer = 0;
    }
}
