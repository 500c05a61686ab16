// A game folder in a temporary directory with the eleven sounds of the table as small square waves, the
// working directory moved into it, and the sound layer reset before and released after each test.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/headless/headless.h"
#include "platform/sound_internal.h"
#include "sound/sound.h"
#include "support/file_builders.h"
#include "support/temp_folder.h"

class SoundFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        ResetSoundGlobals();
        dir_.Enter();
        for (int id = 0; id < SOUND_COUNT; ++id) {
            // Each sound a different length, so buffers of different sounds are told apart.
            WriteGameFile(SoundTable[id].fileName, PcmWave8(SquareWave8(2000 + 100 * size_t(id))));
        }
    }

    void TearDown() override {
        DS_Release();
        ResetSoundGlobals();
    }

    // Writes a file by the game's path for it, inside the private folder.
    void WriteGameFile(const char* gamePath, const Bytes& bytes) const { dir_.WriteGameFile(gamePath, bytes); }

    // The device opened and all eleven groups made, as start-up leaves them.
    static void StartSound() {
        ASSERT_TRUE(DS_Init(22050, 8, 1));
        ASSERT_EQ(DSCreateBufferGroup(SoundGroups, SoundTable), 1);
        HeadlessClearSoundCalls();
    }

    // How many sample buffers exist in the mixer (made and not yet released): a probe buffer is made,
    // which the mixer lists first, and the list is walked from it. Call it after the operation under test,
    // since the probe takes fault checks.
    static int LiveSoundBuffers() {
        SndDevice* device = DSObject != nullptr ? DSObject : SndCreateDevice();
        SndFormat format = {1, 1, 22050, 22050, 1, 8, 0};
        SndBuffer* probe = SndCreateBuffer(device, format, 2);
        EXPECT_NE(probe, nullptr);
        int live = 0;
        for (SndBuffer* b = probe != nullptr ? probe->next : nullptr; b != nullptr; b = b->next) {
            ++live;
        }
        SndReleaseBuffer(probe);
        if (device != DSObject) {
            SndReleaseDevice(device);
        }
        return live;
    }

    velmora_test::TempFolder dir_{"velmora-sound"};
};
