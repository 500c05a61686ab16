// Sound output through SDL's file-writing audio driver: what the device plays is mixed from the
// playing buffers at the device's own rate, and SDL stays up exactly as long as something uses it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "platform/device.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sound.h"
#include "platform/sound_internal.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace {

// The next audio device opened writes what it plays into `file` as raw samples.
void UseFileAudio(const std::string& file) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
}

// Stereo frames of the tone looked at, and the frames before them skipped as its attack.
constexpr size_t TONE_FRAMES = 4096;
constexpr size_t ATTACK_FRAMES = 256;

std::vector<int16_t> ReadSamples(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] =
            static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    }
    return samples;
}

TEST(SdlAudio, PlayingBufferIsHeardAtItsPitch) {
    const velmora_test::TempFolder folder("velmora-sdl-audio");
    const std::string file = (folder.path / "audio.raw").string();
    UseFileAudio(file);
    SndDevice* dev = SndCreateDevice();
    ASSERT_NE(dev, nullptr) << SDL_GetError();
    const int rate = SdlAudioRate();
    ASSERT_GT(rate, 0);

    // One second of a 441 Hz tone as the game's sounds are stored: 8-bit unsigned mono at 22050 Hz.
    const SndFormat format{1, 1, 22050, 22050, 1, 8, 0};
    SndBuffer* tone = SndCreateBuffer(dev, format, 22050);
    ASSERT_NE(tone, nullptr);
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(SndLock(tone, &bytes, &length));
    ASSERT_EQ(length, 22050u);
    for (uint32_t i = 0; i < length; ++i) {
        bytes[i] = static_cast<uint8_t>(128 + std::lround(100 * std::sin(2 * M_PI * 441 * i / 22050.0)));
    }
    SndUnlock(tone);
    SndPlay(tone, true);
    // The driver writes as it plays: enough of the tone once the file holds that many frames after the
    // silence before it.
    EXPECT_TRUE(velmora_test::WaitUntil(
        [&] {
            const std::vector<int16_t> written = ReadSamples(file);
            size_t silent = 0;
            while (silent < written.size() && written[silent] == 0) {
                ++silent;
            }
            return written.size() >= silent + 2 * (TONE_FRAMES + ATTACK_FRAMES);
        },
        "the driver to write enough of the tone"));
    SndReleaseBuffer(tone);
    SndReleaseDevice(dev);
    EXPECT_EQ(SDL_WasInit(0), 0u) << "SDL still up after the sound device closed";

    // Stereo frames; the device was silent until the tone started.
    const std::vector<int16_t> samples = ReadSamples(file);
    size_t first = 0;
    while (first < samples.size() && samples[first] == 0) {
        ++first;
    }
    first &= ~size_t{1};
    const size_t frames = TONE_FRAMES;
    ASSERT_GE(samples.size(), first + 2 * (frames + ATTACK_FRAMES)) << "too little sound was written";
    const size_t start = first + 2 * ATTACK_FRAMES;
    int peak = 0;
    int rising = 0;
    for (size_t f = 0; f < frames; ++f) {
        const int left = samples[start + 2 * f];
        const int right = samples[start + 2 * f + 1];
        peak = std::max(peak, std::abs(left));
        EXPECT_EQ(left, right) << "a centred sound is the same on both sides";
        if (f > 0 && samples[start + 2 * (f - 1)] < 0 && left >= 0) {
            ++rising;
        }
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
    EXPECT_GT(peak, 4000) << "the tone is far too quiet";
    const double hz = rising * static_cast<double>(rate) / frames;
    EXPECT_NEAR(hz, 441.0, 441.0 * 0.02) << "device rate " << rate;
}

// Whether the mixer still counts the buffer as playing (its end not reached).
bool StillPlaying(SndBuffer* buffer) {
    DevAudioLock();
    const bool playing = buffer->playing;
    DevAudioUnlock();
    return playing;
}

// A silent 8-bit mono buffer of the given length, playing once.
SndBuffer* PlayOnce(SndDevice* dev, uint32_t milliseconds) {
    const SndFormat format{1, 1, 22050, 22050, 1, 8, 0};
    SndBuffer* buffer = SndCreateBuffer(dev, format, 22050 * milliseconds / 1000);
    if (buffer != nullptr) {
        SndPlay(buffer, false);
    }
    return buffer;
}

TEST(SdlAudio, WithoutASoundOutputTheMixerPlaysIntoSilenceAtThePaceOfSound) {
    struct Case {
        const char* name;
        const char* driver;
        const char* file;  // SDL_DISKAUDIOFILE
    };
    const Case cases[] = {
        {"a driver that does not exist", "no-such-driver", nullptr},
        {"a device that cannot be opened", "disk", "/nonexistent-folder/sound.raw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        if (c.file != nullptr) {
            setenv("SDL_DISKAUDIOFILE", c.file, 1);
        }
        SndDevice* dev = SndCreateDevice();
        ASSERT_NE(dev, nullptr);
        EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
        EXPECT_GT(SdlAudioRate(), 0);
        // The sounds are taken as a sound card would take them: a short one ends soon, a long one
        // is still playing after the same time.
        SndBuffer* shortSound = PlayOnce(dev, 50);
        SndBuffer* longSound = PlayOnce(dev, 5000);
        ASSERT_NE(shortSound, nullptr);
        ASSERT_NE(longSound, nullptr);
        EXPECT_TRUE(velmora_test::WaitUntil([&] { return !StillPlaying(shortSound); },
                                            "the silent output to take the short sound"));
        EXPECT_TRUE(StillPlaying(longSound)) << "the silent output races through the sound";
        SndReleaseBuffer(shortSound);
        SndReleaseBuffer(longSound);
        SndReleaseDevice(dev);
        EXPECT_EQ(SDL_WasInit(0), 0u) << "SDL still up after the sound device closed";
        unsetenv("SDL_DISKAUDIOFILE");
    }
}

TEST(SdlAudio, SoundOutlivesTheWindowAndSdlStopsWithTheLastUser) {
    const velmora_test::TempFolder folder("velmora-sdl-audio");
    const std::string file = (folder.path / "audio.raw").string();
    UseFileAudio(file);
    ASSERT_TRUE(DevWindowCreate("Velmora", 320, 240));
    ASSERT_TRUE(DevAudioOpen());
    ASSERT_TRUE(DevDisplayOpen());
    DevDisplayClose();
    DevWindowDestroy();  // the shell closes the window last, but nothing forbids the other order
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "closing the window stopped the sound";
    // Still playing: the driver keeps writing.
    const size_t before = ReadSamples(file).size();
    EXPECT_TRUE(velmora_test::WaitUntil([&] { return ReadSamples(file).size() > before; },
                                        "more sound after the window closed"));
    DevAudioClose();
    EXPECT_EQ(SDL_WasInit(0), 0u);
}

}  // namespace
