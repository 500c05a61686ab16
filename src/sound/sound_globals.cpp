/*
 * Holds the sound device and primary buffer pointers, the fixed table of sound files and the
 * per-sound groups. Resetting only overwrites them, so whatever they hold must be released
 * beforehand.
 */
#include "sound/sound.h"

SndDevice* DSObject = nullptr;
SndBuffer* DSPrimaryBuffer = nullptr;

const SoundTableRow SoundTable[SOUND_COUNT] = {
    {"wave\\カーソル移動.wav", 1, -500},
    {"wave\\錆付いた扉.wav", 1, 0},
    {"wave\\開く.wav", 3, 0},
    {"wave\\出現.wav", 3, 0},
    {"wave\\封印.wav", 1, 0},
    {"wave\\ポーズ.wav", 2, 0},
    {"wave\\死亡.wav", 1, 0},
    {"wave\\悲鳴.wav", 3, 0},
    {"wave\\うめき.wav", 3, 0},
    {"wave\\悪魔の子.wav", 3, 0},
    {"wave\\ヘルプ.wav", 3, 0},
};
SoundGroup SoundGroups[SOUND_COUNT] = {};

void ResetSoundGlobals() {
    DSObject = nullptr;
    DSPrimaryBuffer = nullptr;
    for (SoundGroup& group : SoundGroups) {
        group = {};
    }
}
