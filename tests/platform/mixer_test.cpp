// The sound buffers and the software mixer, heard through the memory device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/device.h"
#include "platform/headless/headless.h"
#include "platform/port/volume.h"
#include "platform/sound.h"

namespace {

// Puts known samples into sound buffers, has them mixed on request and checks the output as
// numbers. A buffer is made on the fixture's device, filled between SndLock and SndUnlock and
// started with SndPlay; Mix then fetches as many frames as a test asks for, so the test decides
// how far playing has come. The output is interleaved: frame n has its left sample at 2n and its
// right one at 2n + 1. Position, volume and pan stay with a buffer from one Mix to the next, so
// tests stop or rewind buffers between steps.
SndFormat Format(uint16_t channels, uint16_t bits, uint32_t rate) {
    // Bytes in one frame: 2 channels of 16 bits make 4, which at a rate of 22050 gives 88200 bytes
    // a second.
    uint16_t align = uint16_t(channels * bits / 8);
    return SndFormat{1, channels, rate, rate * align, align, bits, 0};
}

class Mixer : public ::testing::Test {
protected:
    SndDevice* dev = nullptr;
    // TearDown releases what is listed here, so a test adds each buffer it keeps and takes out one
    // that it releases itself.
    std::vector<SndBuffer*> buffers;

    void SetUp() override {
        // Comes first so that state left by an earlier test, such as a changed master volume, is
        // gone before the device is made.
        HeadlessReset();
        dev = SndCreateDevice();
        ASSERT_NE(dev, nullptr);
        ASSERT_TRUE(SndSetCooperative(dev));
    }
    void TearDown() override {
        // The buffers go before the device they were made on.
        for (SndBuffer* b : buffers) SndReleaseBuffer(b);
        SndReleaseDevice(dev);
    }

    // A 16-bit mono buffer holding the given samples.
    SndBuffer* Mono16(const std::vector<int16_t>& samples, uint32_t rate) {
        SndBuffer* b = SndCreateBuffer(dev, Format(1, 16, rate), uint32_t(samples.size() * 2));
        EXPECT_NE(b, nullptr);
        // ASSERT cannot be used in a function that returns a value, so a failure is noted by
        // EXPECT and passed on as null.
        if (b == nullptr) return nullptr;
        buffers.push_back(b);
        uint8_t* bytes = nullptr;
        uint32_t length = 0;
        EXPECT_TRUE(SndLock(b, &bytes, &length));
        EXPECT_EQ(length, samples.size() * 2);
        for (size_t i = 0; i < samples.size(); ++i) {
            // Low byte first: 10000 is 0x2710 and is stored as 0x10, 0x27. The cast to unsigned
            // makes the shift work on the plain bit pattern of a negative sample.
            bytes[2 * i] = uint8_t(uint16_t(samples[i]));
            bytes[2 * i + 1] = uint8_t(uint16_t(samples[i]) >> 8);
        }
        SndUnlock(b);
        return b;
    }
    static std::vector<int16_t> Constant(int16_t v, size_t n) { return std::vector<int16_t>(n, v); }
    static std::vector<int16_t> Mix(int frames, int rate) {
        // Filled with 12345 so that a sample the mixer leaves unwritten is not taken for silence.
        std::vector<int16_t> out(size_t(frames) * 2, 12345);
        HeadlessMixAudio(out.data(), frames, rate);
        return out;
    }
    // Mean absolute value of one channel (0 left, 1 right).
    static double Level(const std::vector<int16_t>& out, int channel) {
        double sum = 0;
        for (size_t i = size_t(channel); i < out.size(); i += 2) sum += std::abs(double(out[i]));
        return sum / double(out.size() / 2);
    }
};

TEST_F(Mixer, VolumeAndPanScaleEachSide) {
    SndBuffer* b = Mono16(Constant(10000, 4000), 22050);
    // Looped, because the mixes below share this one buffer and none of them may run into its end.
    SndPlay(b, true);
    std::vector<int16_t> out = Mix(256, 22050);
    EXPECT_NEAR(Level(out, 0), 10000, 2);
    EXPECT_NEAR(Level(out, 1), 10000, 2);

    // Volume and pan count hundredths of a decibel: -600 is a factor of 10^(-6/20), about 0.501,
    // so 10000 becomes 5012. Pan lowers the side it turns away from, on top of the volume.
    struct Case {
        int32_t volume, pan;
        double left, right;
    } cases[] = {
        {-600, 0, 5012, 5012},    // -6 dB on both sides
        {0, 2000, 1000, 10000},   // pan right: the left side 20 dB down
        {0, -2000, 10000, 1000},  // pan left: the right side 20 dB down
        {-2000, 10000, 0, 1000},  // full right: the left side silent
        {-10000, 0, 0, 0},        // silent
        {-20000, -500, 0, 0},     // clamped to silent
    };
    for (const Case& c : cases) {
        SndSetVolume(b, c.volume);
        SndSetPan(b, c.pan);
        out = Mix(256, 22050);
        // Allows one percent plus one step, so 5012 may be about 51 off, while a silent side may
        // be off by 1 at most.
        EXPECT_NEAR(Level(out, 0), c.left, c.left * 0.01 + 1) << c.volume << " " << c.pan;
        EXPECT_NEAR(Level(out, 1), c.right, c.right * 0.01 + 1) << c.volume << " " << c.pan;
    }
    // Reads back the last case: -20000 was cut to the lowest volume, while the pan of -500 was
    // within its range and is unchanged.
    EXPECT_EQ(SndGetVolume(b), -10000);
    EXPECT_EQ(SndGetPan(b), -500);
    SndSetPan(b, 12000);
    EXPECT_EQ(SndGetPan(b), 10000);
}

TEST_F(Mixer, BuffersSumAndSaturateInsteadOfWrapping) {
    SndBuffer* a = Mono16(Constant(1000, 1000), 22050);
    SndBuffer* b = Mono16(Constant(2000, 1000), 22050);
    SndPlay(a, false);
    SndPlay(b, false);
    std::vector<int16_t> out = Mix(100, 22050);
    EXPECT_EQ(out[0], 3000);
    // Index 199 is the right side of the last of 100 frames.
    EXPECT_EQ(out[199], 3000);

    for (int16_t v : {int16_t(30000), int16_t(-30000)}) {
        SndBuffer* c = Mono16(Constant(v, 1000), 22050);
        SndBuffer* d = SndDuplicate(dev, c);
        ASSERT_NE(d, nullptr);
        buffers.push_back(d);
        // The first two have played 100 of their 1000 frames and would still add 3000 to the sum.
        SndStop(a);
        SndStop(b);
        SndPlay(c, false);
        SndPlay(d, false);
        out = Mix(100, 22050);
        // Twice 30000 is 60000, which would wrap to -5536 in 16 bits; the mixer must stop at the
        // limit.
        EXPECT_EQ(out[10], v > 0 ? 32767 : -32768);
        EXPECT_EQ(out[11], v > 0 ? 32767 : -32768);
        // Without the stops, the positive pair would still sound in the second turn and cancel the
        // negative one to 0.
        SndStop(c);
        SndStop(d);
    }
}

TEST_F(Mixer, RateConversionKeepsThePitch) {
    struct Case {
        uint32_t sourceRate;
        int outputRate;
        uint16_t bits;
        uint16_t channels;
    } cases[] = {{22050, 44100, 16, 1}, {22050, 48000, 8, 1}, {11025, 22050, 8, 2}, {44100, 22050, 16, 2}};
    const double tone = 440.0;
    for (const Case& c : cases) {
        const uint32_t frames = c.sourceRate;  // one second
        const uint32_t align = uint32_t(c.channels * c.bits / 8);
        SndBuffer* b = SndCreateBuffer(dev, Format(c.channels, c.bits, c.sourceRate), frames * align);
        ASSERT_NE(b, nullptr);
        buffers.push_back(b);
        uint8_t* bytes = nullptr;
        uint32_t length = 0;
        ASSERT_TRUE(SndLock(b, &bytes, &length));
        for (uint32_t i = 0; i < frames; ++i) {
            // The offset of 0.3 keeps the first sample away from zero, where its sign would be in
            // doubt.
            double s = std::sin(2 * std::numbers::pi * tone * i / c.sourceRate + 0.3);
            for (int ch = 0; ch < c.channels; ++ch) {
                uint8_t* p = bytes + i * align + ch * (c.bits / 8);
                if (c.bits == 8) {
                    // 8-bit samples are unsigned around 128, so this tone runs from 28 to 228;
                    // 16-bit samples are signed around 0.
                    p[0] = uint8_t(128 + std::lround(s * 100));
                } else {
                    int16_t v = int16_t(std::lround(s * 20000));
                    std::memcpy(p, &v, 2);
                }
            }
        }
        SndUnlock(b);
        SndPlay(b, false);
        // One second of output from one second of source, whatever the two rates are.
        std::vector<int16_t> out = Mix(c.outputRate, c.outputRate);
        SndStop(b);
        for (int channel = 0; channel < 2; ++channel) {
            int crossings = 0;
            for (size_t i = 2 + size_t(channel); i < out.size(); i += 2) {
                // Compares each sample with the one before it on the same side, two places back. A
                // tone of 440 Hz changes sign twice in each period, so one second has about 880
                // changes; played at double speed it would have about 1760.
                if ((out[i - 2] < 0) != (out[i] < 0)) ++crossings;
            }
            EXPECT_NEAR(crossings, 2 * tone, 3) << c.sourceRate << " -> " << c.outputRate << " channel " << channel;
        }
    }
}

TEST_F(Mixer, OneShotStopsAtItsEndAndLoopsWrap) {
    SndBuffer* b = Mono16(Constant(5000, 100), 22050);
    EXPECT_TRUE(MixerSilent()) << "nothing plays yet";
    SndPlay(b, false);
    EXPECT_FALSE(MixerSilent());
    std::vector<int16_t> out = Mix(150, 22050);
    // Frame 99 plays the last of the 100 samples, and frame 100 is the first after the end.
    EXPECT_EQ(out[2 * 99], 5000);
    EXPECT_EQ(out[2 * 100], 0);
    EXPECT_EQ(out[2 * 149 + 1], 0);
    EXPECT_TRUE(MixerSilent()) << "the one-shot has ended";
    out = Mix(50, 22050);
    EXPECT_EQ(out[0], 0) << "it stopped rather than waiting at its end";

    SndPlay(b, true);
    // 250 frames from a buffer of 100 pass its end at least twice.
    out = Mix(250, 22050);
    EXPECT_EQ(out[2 * 249], 5000);
    EXPECT_FALSE(MixerSilent()) << "a loop plays on";

    // A new position plays from there; a position past the end is refused.
    SndStop(b);
    // Positions are in bytes: 180 is sample 90, which leaves ten samples, so frame 9 still sounds
    // and frame 10 is silent.
    SndSetPosition(b, 2 * 90);
    SndPlay(b, false);
    out = Mix(20, 22050);
    EXPECT_EQ(out[2 * 9], 5000);
    EXPECT_EQ(out[2 * 10], 0);
}

TEST_F(Mixer, DuplicatesShareSamplesAndCallsAreRecorded) {
    SndBuffer* a = Mono16(Constant(0, 100), 22050);
    SndBuffer* d = SndDuplicate(dev, a);
    ASSERT_NE(d, nullptr);
    buffers.push_back(d);
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(SndLock(a, &bytes, &length));
    bytes[0] = 0x10;
    bytes[1] = 0x27;  // 10000 in the first sample, written after the duplicate was made
    SndUnlock(a);

    // Clears the record so that exactly the five calls below are counted.
    HeadlessClearSoundCalls();
    SndStop(d);
    SndSetPosition(d, 0);
    SndPlay(d, false);
    // Volume and pan are set on the original only; the duplicate still plays its 10000 unchanged,
    // so these settings are not shared as the samples are.
    SndSetVolume(a, -500);
    SndSetPan(a, 20000);
    std::vector<int16_t> out = Mix(4, 22050);
    EXPECT_EQ(out[0], 10000);

    const std::vector<HeadlessSoundCall>& calls = HeadlessSoundCalls();
    ASSERT_EQ(calls.size(), 5u);
    const HeadlessSoundOp ops[] = {SOUND_STOP, SOUND_SET_POSITION, SOUND_PLAY, SOUND_SET_VOLUME, SOUND_SET_PAN};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(calls[i].op, ops[i]) << i;
    EXPECT_EQ(calls[2].buffer, d);
    EXPECT_EQ(calls[2].value, 0);
    EXPECT_EQ(calls[3].buffer, a);
    EXPECT_EQ(calls[3].value, -500);
    EXPECT_EQ(calls[4].value, 20000) << "the value the game asked for";

    // The original goes first; the duplicate still plays the shared samples.
    SndReleaseBuffer(a);
    // The original was added first, so it is at the front; left in the list, it would be released
    // a second time in TearDown.
    buffers.erase(buffers.begin());
    // Back to the start, because only the first sample is not zero and the earlier mix has moved
    // past it.
    SndSetPosition(d, 0);
    SndPlay(d, false);
    out = Mix(1, 22050);
    EXPECT_EQ(out[0], 10000);
}

TEST_F(Mixer, FormatsTheMixerCannotPlayAreRefused) {
    struct Case {
        const char* what;
        SndFormat format;
        uint32_t bytes;
    } cases[] = {
        {"compressed", {2, 1, 22050, 22050, 1, 8, 0}, 100},
        {"three channels", {1, 3, 22050, 66150, 3, 8, 0}, 99},
        {"12 bits", {1, 1, 22050, 44100, 2, 12, 0}, 100},
        {"rate too low", {1, 1, 999, 999, 1, 8, 0}, 100},
        {"rate too high", {1, 1, 192001, 192001, 1, 8, 0}, 100},
        {"block align wrong", {1, 2, 22050, 44100, 2, 16, 0}, 100},
        {"no bytes", {1, 1, 22050, 22050, 1, 8, 0}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(SndCreateBuffer(dev, c.format, c.bytes), nullptr) << c.what;
    // The highest rate accepted, one below the refused 192001, with a buffer of a single frame: 2
    // channels of 2 bytes.
    SndBuffer* ok = SndCreateBuffer(dev, Format(2, 16, 192000), 4);
    EXPECT_NE(ok, nullptr);
    SndReleaseBuffer(ok);

    // The count of 1 makes the next such call fail and only that one: the same creation succeeds
    // right after it.
    HeadlessFailAt(FAULT_SND_BUFFER, 1);
    EXPECT_EQ(SndCreateBuffer(dev, Format(1, 8, 22050), 10), nullptr);
    SndBuffer* b = SndCreateBuffer(dev, Format(1, 8, 22050), 10);
    ASSERT_NE(b, nullptr);
    buffers.push_back(b);
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    HeadlessFailAt(FAULT_SND_LOCK, 1);
    EXPECT_FALSE(SndLock(b, &bytes, &length));
    EXPECT_TRUE(SndLock(b, &bytes, &length));
    EXPECT_EQ(length, 10u);
    // 0x80 is the middle of the unsigned 8-bit range; zero bytes would be the lowest level, not
    // silence.
    EXPECT_EQ(bytes[9], 0x80) << "a new 8-bit buffer is silent";
    HeadlessFailAt(FAULT_SND_DUPLICATE, 1);
    EXPECT_EQ(SndDuplicate(dev, b), nullptr);
    HeadlessFailAt(FAULT_SND_CREATE, 1);
    EXPECT_EQ(SndCreateDevice(), nullptr);
}

// The mixed sound passes the port layer's master volume on its way to the device: at full exactly as
// mixed, below it scaled (rounded to the nearest sample), silent at 0; values outside 0..1 are clamped.
TEST_F(Mixer, TheMasterVolumeScalesWhatTheDeviceGets) {
    // An odd value makes the rounding visible: half of -12001 is -6000.5, which lround takes to
    // -6001, where cutting off the fraction would give -6000.
    SndBuffer* b = Mono16(Constant(-12001, 4000), 22050);
    ASSERT_NE(b, nullptr);
    SndPlay(b, true);
    const std::vector<int16_t> full = Mix(64, 22050);
    // If the reference were silent, every comparison below would hold at any volume.
    ASSERT_NE(full[0], 0);
    struct Case {
        float gain;
        float applied;
    };
    for (const Case& c : {Case{1.5f, 1.0f}, Case{0.5f, 0.5f}, Case{0.0f, 0.0f}, Case{-1.0f, 0.0f}}) {
        SCOPED_TRACE(c.gain);
        VolumeSet(c.gain);
        EXPECT_EQ(VolumeGain(), c.applied);
        // Stopped and rewound so that each case mixes the same stretch of the buffer as the
        // reference did.
        SndStop(b);
        SndSetPosition(b, 0);
        SndPlay(b, true);
        const std::vector<int16_t> out = Mix(64, 22050);
        for (size_t i = 0; i < out.size(); ++i) {
            ASSERT_EQ(out[i], int16_t(std::lround(full[i] * c.applied))) << "sample " << i;
        }
    }
    HeadlessReset();
    EXPECT_EQ(VolumeGain(), 1.0f) << "the reset brings the full volume back";
}

}  // namespace
