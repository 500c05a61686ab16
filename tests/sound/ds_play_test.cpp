// Playing in turn, volume and pan, and the ambient voices.
#include <vector>

#include "common/common.h"
#include "sound_fixture.h"

namespace {

struct Call {
    HeadlessSoundOp op;
    SndBuffer* buffer;
    int32_t value;
    bool operator==(const Call&) const = default;
};

std::vector<Call> Calls() {
    std::vector<Call> calls;
    for (const HeadlessSoundCall& c : HeadlessSoundCalls()) {
        calls.push_back({c.op, c.buffer, c.value});
    }
    return calls;
}

// What DSPlay asks of one buffer: stop, back to the start, play once.
void ExpectRestart(std::vector<Call>* calls, SndBuffer* buffer) {
    calls->push_back({SOUND_STOP, buffer, 0});
    calls->push_back({SOUND_SET_POSITION, buffer, 0});
    calls->push_back({SOUND_PLAY, buffer, 0});
}

class DSPlayTest : public SoundFolderTest {};

TEST_F(DSPlayTest, BuffersTakeStrictTurnsAndRestart) {
    StartSound();
    SoundGroup* open = &SoundGroups[SE_OPEN];
    for (int i = 0; i < 4; ++i) {
        DSPlay(open, 0);
    }
    std::vector<Call> expected;
    for (int index : {0, 1, 2, 0}) {
        ExpectRestart(&expected, open->buffers[index]);
    }
    EXPECT_EQ(Calls(), expected);
    EXPECT_EQ(open->nextBuffer, 1);

    // A single-buffer sound restarts its one buffer each time.
    HeadlessClearSoundCalls();
    DSPlay(&SoundGroups[SE_SEAL], 0);
    DSPlay(&SoundGroups[SE_SEAL], 0);
    expected.clear();
    ExpectRestart(&expected, SoundGroups[SE_SEAL].buffers[0]);
    ExpectRestart(&expected, SoundGroups[SE_SEAL].buffers[0]);
    EXPECT_EQ(Calls(), expected);
    EXPECT_EQ(SoundGroups[SE_SEAL].nextBuffer, 0);
}

struct LevelCase {
    const char* name;
    bool pan;
    int32_t start;
    int32_t value;
    uint8_t relative;
    int32_t expected;
};

TEST_F(DSPlayTest, VolumeAndPanAreClampedAndRelativeOnlyForOne) {
    const LevelCase cases[] = {
        {"volume above 0", false, 0, 500, 0, 0},
        {"volume below silence", false, 0, -20000, 0, -10000},
        {"relative volume past silence", false, -9900, -300, 1, -10000},
        {"relative volume inside the range", false, -700, 200, 1, -500},
        {"relative flag 2 sets", false, -9900, -300, 2, -300},
        {"pan past the right", true, 0, 12000, 0, 10000},
        {"pan past the left", true, 0, -12000, 0, -10000},
        {"relative pan past the right", true, 8000, 3000, 1, 10000},
        {"relative pan flag 2 sets", true, 8000, 3000, 2, 3000},
    };
    StartSound();
    SoundGroup* group = &SoundGroups[SE_OPEN];
    SndBuffer* buffer = group->buffers[1];
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.pan) {
            ASSERT_EQ(DSSetPan(group, 1, c.start, 0), c.start);
            HeadlessClearSoundCalls();
            EXPECT_EQ(DSSetPan(group, 1, c.value, c.relative), c.expected);
            EXPECT_EQ(DSGetPan(group, 1), c.expected);
            EXPECT_EQ(Calls(), (std::vector<Call>{{SOUND_SET_PAN, buffer, c.expected}}));
        } else {
            ASSERT_EQ(DSSetVolume(group, 1, c.start, 0), c.start);
            HeadlessClearSoundCalls();
            EXPECT_EQ(DSSetVolume(group, 1, c.value, c.relative), c.expected);
            EXPECT_EQ(DSGetVolume(group, 1), c.expected);
            EXPECT_EQ(Calls(), (std::vector<Call>{{SOUND_SET_VOLUME, buffer, c.expected}}));
        }
    }
    // The other buffers of the group are not touched.
    EXPECT_EQ(DSGetVolume(group, 0), 0);
    EXPECT_EQ(DSGetPan(group, 2), 0);
}

// The ambient voice for a few seeds, pinned from a run of the game: one draw in 700 opens the gate, then
// the voice, its volume (-1000 to 0) and its pan (-5000 to 5000) are drawn, in that order; `after` is the
// generator's state once it is done, the same with a sound device and without one.
struct AmbientCase {
    uint32_t seed;
    int voice;  // -1: the gate stays shut
    int32_t volume;
    int32_t pan;
    uint32_t after;
};

const AmbientCase AMBIENT[] = {
    {417u, SE_GROAN, -771, 4830, 0xA666F4B5u},
    {1060u, SE_DEVIL_CHILD, -661, 1044, 0x3EADB028u},
    {2775u, SE_HELP, -686, 4714, 0x7414BECBu},
    {0u, -1, 0, 0, 0x00269EC3u},  // the first draw of seed 0 is 38: one draw, and silence
};

TEST_F(DSPlayTest, AmbientVoiceDrawsGateVoiceVolumePanInOrder) {
    StartSound();
    for (int id = SE_SCREAM; id <= SE_HELP; ++id) {
        SoundGroups[id].nextBuffer = 2;  // the voice must use the group's next buffer
    }
    for (const AmbientCase& c : AMBIENT) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        SeedRandom(c.seed);
        HeadlessClearSoundCalls();
        PlayAmbientVoice();
        EXPECT_EQ(RandState, c.after) << std::hex << RandState;
        if (c.voice < 0) {
            EXPECT_TRUE(HeadlessSoundCalls().empty());
            continue;
        }
        SoundGroup& group = SoundGroups[c.voice];
        SndBuffer* buffer = group.buffers[2];
        std::vector<Call> expected = {{SOUND_SET_VOLUME, buffer, c.volume}, {SOUND_SET_PAN, buffer, c.pan}};
        ExpectRestart(&expected, buffer);
        EXPECT_EQ(Calls(), expected);
        EXPECT_EQ(group.nextBuffer, 0);
        group.nextBuffer = 2;
    }
}

TEST_F(DSPlayTest, AmbientVoiceDrawsTheSameWithoutADevice) {
    // The course of a game for a seed must not depend on the sound device.
    for (const AmbientCase& c : AMBIENT) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        SeedRandom(c.seed);
        PlayAmbientVoice();
        EXPECT_EQ(RandState, c.after);
    }
    EXPECT_TRUE(HeadlessSoundCalls().empty());
}

}  // namespace
