// velmora-bench-audio: how soon a sound played in a frame leaves the mixer, and whether the audio
// thread keeps up.
//
//   velmora-bench-audio [--seconds S]
//
// Opens the sound output as the game does (SDL_AUDIODRIVER chooses the driver; the silent driver takes
// the sound at a sound card's pace) and runs frames on the game's own pacer. Every 23rd frame plays a
// short sound, as the game plays an effect in a frame. For each play: the time from the play to the end
// of the first fill of the audio buffer after it, which mixes the sound's first sample (the wait for
// the next fill and the mixing itself: "leaving the mixer"). Adding the device's queue, one more buffer
// on a device that holds two, gives the time until it is heard.
//
// Also counts the fills that began more than two buffers' time after the one before, when a device
// holding two buffers would have run dry (an underrun), over the whole run. Run it beside other work
// to see the thread keep up under load (scripts/bench.sh keeps both cores busy for it).
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "load_average.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sound.h"
#include "shell/shell.h"

namespace {

constexpr uint32_t FRAMES_PER_SECOND = 85;
constexpr int PLAY_EVERY = 23;  // frames; not a divisor of the fills, so plays fall anywhere between them

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p / 100.0 * double(v.size() - 1) + 0.5))];
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 60;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::max(1.0, std::atof(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--seconds S]\n", argv[0]);
            return 2;
        }
    }
    SndDevice* dev = SndCreateDevice();
    if (dev == nullptr) {
        std::fprintf(stderr, "no sound output\n");
        return 1;
    }
    // 50 ms of a tone, stored as the game's sounds are: 8-bit mono at 22050 Hz.
    const SndFormat format{1, 1, 22050, 22050, 1, 8, 0};
    SndBuffer* sound = SndCreateBuffer(dev, format, 1102);
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    if (sound == nullptr || !SndLock(sound, &bytes, &length)) {
        std::fprintf(stderr, "no sound buffer\n");
        SndReleaseDevice(dev);
        return 1;
    }
    for (uint32_t i = 0; i < length; ++i) {
        bytes[i] = (i / 25) % 2 ? 200 : 56;
    }
    SndUnlock(sound);

    const SdlAudioTiming opened = SdlAudioTimings();
    std::printf("sound output: driver %s, %d Hz, buffers of %d frames (%.2f ms); load average %s\n",
                SDL_GetCurrentAudioDriver(), opened.rate, opened.bufferFrames,
                1000.0 * opened.bufferFrames / std::max(1, opened.rate), LoadAverage().c_str());
    std::vector<double> toMixed;  // ms from the play to the end of the fill that mixed its first sample
    const double cpu0 = CpuSeconds();
    const int64_t start = SdlMonotonicNs();
    const int64_t end = start + int64_t(seconds * 1e9);
    uint64_t frame = 0;
    uint64_t missed = 0;  // plays whose fill was no longer among the kept ones when looked at
    ResetFramePacer();
    while (SdlMonotonicNs() < end) {
        while (!CheckFrameRate(FRAMES_PER_SECOND)) {
            ClockWait(FrameWaitLeft());
        }
        if (++frame % PLAY_EVERY != 0) {
            continue;
        }
        // The play and the fill count it is measured against, with the mixer held still between them.
        DevAudioLock();
        const uint64_t before = SdlAudioTimings().fills;
        const int64_t played = SdlMonotonicNs();
        SndStop(sound);
        SndSetPosition(sound, 0);
        SndPlay(sound, false);
        DevAudioUnlock();
        // The next fill mixes it; wait for that fill to end.
        SdlAudioTiming timing = SdlAudioTimings();
        while (timing.fills <= before && SdlMonotonicNs() < end + 1000000000) {
            ClockWait(1);
            timing = SdlAudioTimings();
        }
        if (timing.fills <= before || timing.fills - before > uint64_t(SdlAudioTiming::KEPT)) {
            ++missed;
            continue;
        }
        const int64_t mixed = timing.fillEndNs[before % SdlAudioTiming::KEPT];
        toMixed.push_back(double(mixed - played) / 1e6);
    }
    const double wall = double(SdlMonotonicNs() - start) / 1e9;
    const double cpu = CpuSeconds() - cpu0;
    const SdlAudioTiming timing = SdlAudioTimings();
    const double buffer = 1000.0 * timing.bufferFrames / std::max(1, timing.rate);
    std::printf(
        "%zu plays over %.0f s: play to its first sample leaving the mixer median %.2f ms, p99 %.2f ms, "
        "max %.2f ms (%llu not measured); with one more buffer queued in the device: max %.2f ms\n",
        toMixed.size(), wall, Percentile(toMixed, 50), Percentile(toMixed, 99),
        toMixed.empty() ? 0.0 : *std::max_element(toMixed.begin(), toMixed.end()),
        static_cast<unsigned long long>(missed),
        (toMixed.empty() ? 0.0 : *std::max_element(toMixed.begin(), toMixed.end())) + buffer);
    std::printf(
        "fills %llu (%.1f a second), longest time between two %.2f ms, fills later than two buffers "
        "(%.2f ms) after the one before: %llu; processor time %.2f %% of one core\n",
        static_cast<unsigned long long>(timing.fills), double(timing.fills) / wall, double(timing.longestGapNs) / 1e6,
        2 * buffer, static_cast<unsigned long long>(timing.lateFills), 100.0 * cpu / wall);
    SndReleaseBuffer(sound);
    SndReleaseDevice(dev);
    return 0;
}
