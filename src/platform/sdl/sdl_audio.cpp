// Sound output: the default audio device, signed 16-bit stereo, filled by the mixer (through the port
// layer's master volume) from SDL's audio thread in short buffers, so a sound starts within a few
// milliseconds of the frame that plays it. Where no audio device can be opened (no sound card, a sound
// server that is down), the mixer plays into SDL's silent driver instead, which takes the sound at the
// pace a sound card would: the game runs and makes its sound calls exactly as with sound.
#include <string>
#include "platform/debug.h"
#include "platform/device.h"
#include "platform/port/port.h"
#include "platform/sdl/sdl_device.h"

namespace {

SDL_AudioDeviceID Device;  // 0 while closed
int DeviceRate;            // the rate the device gave us
SdlAudioTiming Timing;     // written by the audio thread under the device's lock

constexpr int BYTES_PER_FRAME = 2 * static_cast<int>(sizeof(int16_t));

void Fill(void* userdata, Uint8* stream, int length) {
    (void)userdata;
    const int64_t start = SdlMonotonicNs();
    const int frames = length / BYTES_PER_FRAME;
    PortRenderAudio(reinterpret_cast<int16_t*>(stream), frames, DeviceRate);
    // A real device holds what it was given last; a fill later than two buffers' time after the one
    // before would have found it empty.
    if (Timing.fills > 0 && DeviceRate > 0) {
        const int64_t gap = start - Timing.fillStartNs;
        Timing.longestGapNs = gap > Timing.longestGapNs ? gap : Timing.longestGapNs;
        if (gap > int64_t(2) * frames * 1000000000 / DeviceRate) {
            ++Timing.lateFills;
        }
    }
    Timing.fillStartNs = start;
    Timing.fillEndNs[Timing.fills % SdlAudioTiming::KEPT] = SdlMonotonicNs();
    ++Timing.fills;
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
    // 512 frames, 10.7 ms at 48 kHz: a sound played in a frame is mixed within that time, and a device
    // that holds one more such buffer plays it within about 21 ms. Half as many would wake the audio
    // thread twice as often, which costs more than the game itself while it rests.
    wanted.samples = 512;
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
    Timing = SdlAudioTiming{};
    Timing.rate = obtained.freq;
    Timing.bufferFrames = obtained.samples;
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
    PortNotice("Velmora plays without sound: no sound output could be opened (" + reason + ").");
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

int SdlAudioRate() { return DeviceRate; }

SdlAudioTiming SdlAudioTimings() {
    DevAudioLock();
    const SdlAudioTiming timing = Timing;
    DevAudioUnlock();
    return timing;
}
