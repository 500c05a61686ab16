// Sound output: the default audio device, signed 16-bit stereo, filled by the mixer from SDL's audio
// thread. Where no audio device can be opened (no sound card, a sound server that is down), the mixer
// plays into SDL's silent driver instead, which takes the sound at the pace a sound card would: the game
// runs and makes its sound calls exactly as with sound.
#include <string>
#include "platform/debug.h"
#include "platform/device.h"
#include "platform/sdl/sdl_device.h"

namespace {

SDL_AudioDeviceID Device;  // 0 while closed
int DeviceRate;            // the rate the device gave us

constexpr int kBytesPerFrame = 2 * static_cast<int>(sizeof(int16_t));

void Fill(void* userdata, Uint8* stream, int length) {
    (void)userdata;
    MixerRender(reinterpret_cast<int16_t*>(stream), length / kBytesPerFrame, DeviceRate);
}

// Opens the audio device of the driver SDL chooses (SDL_AUDIODRIVER, else the first that works). False
// with SDL's reason when there is none.
bool OpenOutput(std::string* reason) {
    if (!SdlAcquire(SDL_INIT_AUDIO)) {
        *reason = SDL_GetError();
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;  // about 21 ms: short enough that effects start with their action
    wanted.callback = Fill;
    SDL_AudioSpec obtained{};
    // The mixer follows whatever rate the device prefers.
    Device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (Device == 0 || obtained.freq <= 0) {
        *reason = Device == 0 ? SDL_GetError() : "no sample rate";
        DebugOut(("SDL_OpenAudioDevice: " + *reason).c_str());
        if (Device != 0) {
            SDL_CloseAudioDevice(Device);
            Device = 0;
        }
        SdlRelease(SDL_INIT_AUDIO);
        return false;
    }
    DeviceRate = obtained.freq;
    SDL_PauseAudioDevice(Device, 0);
    return true;
}

}  // namespace

bool DevAudioOpen() {
    if (Device != 0) {
        return true;
    }
    std::string reason;
    bool opened = false;
    {
        SdlQuietErrors quiet;  // ALSA without a sound card prints a dozen lines of its own
        opened = OpenOutput(&reason);
    }
    if (opened) {
        return true;
    }
    SdlNotice("Velmora plays without sound: no sound output could be opened (" + reason + ").");
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    opened = OpenOutput(&reason);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return opened;
}

void DevAudioClose() {
    if (Device == 0) {
        return;
    }
    SDL_CloseAudioDevice(Device);  // waits for the callback to finish
    Device = 0;
    DeviceRate = 0;
    SdlRelease(SDL_INIT_AUDIO);
}

void DevAudioLock() {
    if (Device != 0) {
        SDL_LockAudioDevice(Device);
    }
}

void DevAudioUnlock() {
    if (Device != 0) {
        SDL_UnlockAudioDevice(Device);
    }
}

int SdlAudioRate() {
    return DeviceRate;
}
