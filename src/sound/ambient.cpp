// The distant voices of the dark: on about one play frame in 700, one of the four voices sounds at a
// random volume and from a random side.
#include "common/common.h"
#include "sound/sound.h"

void PlayAmbientVoice() {
    // The draws are made in this order on every frame, device or not, so a game's course for a given
    // seed does not depend on the sound device.
    if (Rand() % 700 != 0) {
        return;
    }
    const int id = SE_SCREAM + Rand() % 4;
    const int32_t volume = Rand() % 1001 - 1000;
    const int32_t pan = Rand() % 10001 - 5000;
    SoundGroup* group = &SoundGroups[id];
    DSSetVolume(group, group->nextBuffer, volume, 0);
    DSSetPan(group, group->nextBuffer, pan, 0);
    DSPlay(group, 0);
}
