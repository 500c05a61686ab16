// Opening the sound device: each failing step names itself, and what was made before it is released by
// DS_Release.
#include <string>
#include <vector>

#include "sound_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class DSInitTest : public SoundFolderTest {};

// One fault to inject into DS_Init, with the single debug line it must leave and whether DSObject
// outlives the failed call.
struct InitFailure {
    FaultPoint point;
    const char* text;
    // False only for the creation step, since at that point no device exists yet to keep.
    bool deviceKept;
};

TEST_F(DSInitTest, EachFailingStepNamesItselfAndKeepsWhatWasMade) {
    const InitFailure cases[] = {
        {FAULT_SND_CREATE, "DIRECTSOUNDCREATE_ERR!", false},
        {FAULT_SND_COOPERATIVE, "SETCOOPERATIVELEVEL_ERR!", true},
        {FAULT_SND_PRIMARY, "CREATESOUNDBUFFER_ERR!", true},
    };
    for (const InitFailure& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case leaves a debug line, so without this reset the exact one-line comparison below
        // would fail from the second case on.
        HeadlessReset();
        HeadlessFailAt(c.point, 1);
        EXPECT_FALSE(DS_Init(22050, 8, 1));
        EXPECT_EQ(HeadlessDebugLines(), Lines{c.text});
        EXPECT_EQ(DSObject != nullptr, c.deviceKept);
        EXPECT_EQ(DSPrimaryBuffer, nullptr);
        // In the last two cases the device exists but the primary buffer does not, so DS_Release
        // has to cope with a half-finished start.
        DS_Release();
        EXPECT_EQ(DSObject, nullptr);
        EXPECT_EQ(DSPrimaryBuffer, nullptr);
    }
}

TEST_F(DSInitTest, SuccessGivesThePrimaryThePcmFormatWithoutATrace) {
    struct Case {
        uint32_t rate;
        uint16_t bits;
        uint16_t channels;
        uint16_t blockAlign;
        uint32_t bytesPerSec;
    };
    // blockAlign is channels * bits / 8 and bytesPerSec is rate * blockAlign: 2 * 16 / 8 = 4 and
    // 44100 * 4 = 176400. With 4-bit mono the integer division 4 / 8 gives 0, so both fields are 0
    // and DS_Init still succeeds.
    const Case cases[] = {{22050, 8, 1, 1, 22050}, {44100, 16, 2, 4, 176400}, {8000, 4, 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        ASSERT_TRUE(DS_Init(c.rate, c.bits, c.channels));
        ASSERT_NE(DSObject, nullptr);
        EXPECT_NE(DSPrimaryBuffer, nullptr);
        // The reference points into the device object, so the fields must be read before
        // DS_Release.
        const SndFormat& f = DSObject->primaryFormat;
        EXPECT_EQ(f.formatTag, 1);
        EXPECT_EQ(f.channels, c.channels);
        EXPECT_EQ(f.samplesPerSec, c.rate);
        EXPECT_EQ(f.bitsPerSample, c.bits);
        EXPECT_EQ(f.blockAlign, c.blockAlign);
        EXPECT_EQ(f.avgBytesPerSec, c.bytesPerSec);
        EXPECT_EQ(f.extraSize, 0);
        DS_Release();
    }
    // Nothing resets the log between the cases, so this one check covers all three.
    EXPECT_TRUE(HeadlessDebugLines().empty());
    ASSERT_TRUE(DS_Init(22050, 8, 1));
    DS_Release();
    EXPECT_EQ(DSObject, nullptr);
    EXPECT_EQ(DSPrimaryBuffer, nullptr);
    DS_Release();  // a second release finds nothing to do
}

TEST_F(DSInitTest, WithoutADeviceEverythingReturnsAtOnceReportingSuccess) {
    // Before DS_Init, after a DS_Init that failed at its first step, and after DS_Release.
    for (int when = 0; when < 3; ++when) {
        SCOPED_TRACE(when);
        HeadlessReset();
        ResetSoundGlobals();
        if (when == 1) {
            HeadlessFailAt(FAULT_SND_CREATE, 1);
            ASSERT_FALSE(DS_Init(22050, 8, 1));
        } else if (when == 2) {
            StartSound();
            DS_Release();
        }
        // StartSound may have recorded calls in the last round; only those made from here on count
        // for the check at the end.
        HeadlessClearSoundCalls();
        // The failed DS_Init of round 1 has already left a trace, so the count is compared instead
        // of expecting an empty log.
        const size_t traces = HeadlessDebugLines().size();

        SoundGroup group = {};
        EXPECT_EQ(DSCreateBufferGroup(SoundGroups, SoundTable), 1);
        EXPECT_TRUE(DSCreateBufferGropeFromFile(&group, "wave\\無い.wav", 3, -500));
        EXPECT_EQ(group.buffers, nullptr);
        SndBuffer* slot = nullptr;
        EXPECT_TRUE(DSCreateBufferFromFile(&slot, "wave\\無い.wav"));
        EXPECT_TRUE(DSDuplicateBuffer(&slot, nullptr));
        EXPECT_EQ(slot, nullptr);
        for (int id = 0; id < SOUND_COUNT; ++id) {
            EXPECT_EQ(SoundGroups[id].buffers, nullptr) << id;
        }

        // A group that still points at buffers (from a device since gone) is not touched.
        SndBuffer* fake[2] = {};
        group.buffers = fake;
        group.count = 2;
        DSPlay(&group, 0);
        // Had the turn been taken, nextBuffer would have moved from 0 to 1.
        EXPECT_EQ(group.nextBuffer, 0);
        // With a device, -700 is in range and would come back; without one the result is 0.
        EXPECT_EQ(DSSetVolume(&group, 0, -700, 0), 0);
        EXPECT_EQ(DSGetVolume(&group, 0), 0);
        EXPECT_EQ(DSSetPan(&group, 0, 700, 0), 0);
        EXPECT_EQ(DSGetPan(&group, 0), 0);
        DSReleaseBufferGroup(&group);
        // A release that went ahead would have set the pointer to null.
        EXPECT_EQ(group.buffers, fake);

        EXPECT_TRUE(HeadlessSoundCalls().empty());
        EXPECT_EQ(HeadlessDebugLines().size(), traces);
    }
}

}  // namespace
