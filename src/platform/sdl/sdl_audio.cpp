// Sound output: the default audio device, signed 16-bit stereo, filled by the mixer from SDL's audio
// thread.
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

}  // namespace

bool DevAudioOpen() {
    if (Device != 0) {
        return true;
    }
    if (!SdlAcquire(SDL_INIT_AUDIO)) {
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
        std::string text = "SDL_OpenAudioDevice: ";
        text += SDL_GetError();
        DebugOut(text.c_str());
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
