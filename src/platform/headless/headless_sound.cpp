// The memory device's sound output: no audio thread; the tests pull mixed sound themselves, and every
// call the game makes on a buffer is recorded.
#include "platform/core_internal.h"
#include "platform/headless/headless_internal.h"

namespace {

void RecordSoundCall(SndCallOp op, SndBuffer* buffer, int32_t value) {
    HeadlessSoundOp kind = SOUND_PLAY;
    switch (op) {
        case SND_CALL_PLAY: kind = SOUND_PLAY; break;
        case SND_CALL_STOP: kind = SOUND_STOP; break;
        case SND_CALL_SET_POSITION: kind = SOUND_SET_POSITION; break;
        case SND_CALL_SET_VOLUME: kind = SOUND_SET_VOLUME; break;
        case SND_CALL_SET_PAN: kind = SOUND_SET_PAN; break;
    }
    Headless.soundCalls.push_back(HeadlessSoundCall{kind, buffer, value});
}

}  // namespace

void HeadlessInstallSoundRecord() { SndSetCallHook(RecordSoundCall); }

bool DevAudioOpen() {
    HeadlessInstallSoundRecord();
    return true;
}

void DevAudioClose() {}
void DevAudioLock() {}
void DevAudioUnlock() {}

const std::vector<HeadlessSoundCall>& HeadlessSoundCalls() { return Headless.soundCalls; }

void HeadlessClearSoundCalls() { Headless.soundCalls.clear(); }

void HeadlessMixAudio(int16_t* out, int frames, int rate) { MixerRender(out, frames, rate); }
