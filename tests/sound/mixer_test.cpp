// What the player hears: the game's own calls, mixed by the memory device.
#include <cstdint>
#include <vector>

#include "sound_fixture.h"

namespace {

struct Energy {
    double left = 0;
    double right = 0;
};

// Mixes 1000 stereo frames (under the length of every fixture sound) and sums the squares per side.
Energy Listen() {
    std::vector<int16_t> out(2000, 0);
    HeadlessMixAudio(out.data(), 1000, 22050);
    Energy e;
    for (size_t i = 0; i < out.size(); i += 2) {
        e.left += double(out[i]) * out[i];
        e.right += double(out[i + 1]) * out[i + 1];
    }
    return e;
}

class MixerTest : public SoundFolderTest {};

TEST_F(MixerTest, PlayedSoundIsHeardSilencedAndPanned) {
    StartSound();
    const Energy quiet = Listen();
    EXPECT_EQ(quiet.left, 0);
    EXPECT_EQ(quiet.right, 0);

    SoundGroup* seal = &SoundGroups[SE_SEAL];
    DSPlay(seal, 0);
    const Energy centre = Listen();
    EXPECT_GT(centre.left, 0);
    EXPECT_NEAR(centre.left, centre.right, centre.left * 1e-6);

    DSSetVolume(seal, 0, -10000, 0);
    DSPlay(seal, 0);
    const Energy silent = Listen();
    EXPECT_EQ(silent.left, 0);
    EXPECT_EQ(silent.right, 0);

    // 30 dB off the right side: about a thousandth of the energy.
    DSSetVolume(seal, 0, 0, 0);
    DSSetPan(seal, 0, -3000, 0);
    DSPlay(seal, 0);
    const Energy left = Listen();
    EXPECT_GT(left.left, centre.left * 0.9);
    EXPECT_LT(left.right, left.left / 100);

    DSSetPan(seal, 0, 3000, 0);
    DSPlay(seal, 0);
    const Energy right = Listen();
    EXPECT_LT(right.left, right.right / 100);
}

TEST_F(MixerTest, DuplicatesShareTheSoundAndOverlap) {
    StartSound();
    SoundGroup* open = &SoundGroups[SE_OPEN];
    DSPlay(open, 0);
    const Energy one = Listen();
    ASSERT_GT(one.left, 0);
    std::vector<int16_t> rest(2 * 4000);
    HeadlessMixAudio(rest.data(), 4000, 22050);  // let it end
    ASSERT_EQ(Listen().left, 0);

    // Two buffers of the same sound started together add up (twice the amplitude, less any clipping);
    // a second play that cut off the first would sound like one.
    DSPlay(open, 0);
    DSPlay(open, 0);
    const Energy two = Listen();
    EXPECT_GT(two.left, one.left * 1.5);
}

}  // namespace
