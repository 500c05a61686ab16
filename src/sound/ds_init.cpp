// Opening and closing the sound device.
#include "common/common.h"
#include "sound/sound.h"

// Opens the default device at priority level and gives its primary buffer the game's mixing format.
// Whatever was made before a failing step stays for DS_Release.
bool DS_Init(uint32_t samplesPerSec, uint16_t bitsPerSample, uint16_t channels) {
    DSObject = SndCreateDevice();
    if (DSObject == nullptr) {
        DebugTrace("DIRECTSOUNDCREATE_ERR!");
        return false;
    }
    if (!SndSetCooperative(DSObject)) {
        DebugTrace("SETCOOPERATIVELEVEL_ERR!");
        return false;
    }
    DSPrimaryBuffer = SndCreatePrimary(DSObject);
    if (DSPrimaryBuffer == nullptr) {
        DebugTrace("CREATESOUNDBUFFER_ERR!");
        return false;
    }

    SndFormat format = {};
    format.formatTag = 1;
    format.channels = channels;
    format.samplesPerSec = samplesPerSec;
    format.bitsPerSample = bitsPerSample;
    // One sample frame: bytes per sample times channels, kept in 16 bits.
    format.blockAlign = uint16_t(uint32_t(bitsPerSample >> 3) * channels);
    format.avgBytesPerSec = uint32_t(format.blockAlign) * samplesPerSec;
    format.extraSize = 0;
    // A device that keeps its own format still plays every buffer, so the answer is not needed.
    SndSetPrimaryFormat(DSPrimaryBuffer, format);
    return true;
}

// Gives back every sound group, then the primary buffer, then the device.
void DS_Release() {
    if (DSObject == nullptr) {
        return;
    }
    for (int id = 0; id < SOUND_COUNT; ++id) {
        DSReleaseBufferGroup(&SoundGroups[id]);
    }
    if (DSPrimaryBuffer != nullptr) {
        SndReleaseBuffer(DSPrimaryBuffer);
        DSPrimaryBuffer = nullptr;
    }
    SndReleaseDevice(DSObject);
    DSObject = nullptr;
}
