// The generated game data: every sound of the table loads and all groups are made from them.
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/host/host.h"
#include "sound/sound.h"

namespace {

// Loads the sound files in the game folder through the same two calls the game code uses, instead
// of files built by the test. The test moves into that folder first, because the table's paths are
// looked up from the working directory. Each file is loaded and freed alone, so the trace names a
// bad one, before all the groups are made together.
TEST(SoundGameData, EveryTableSoundLoadsAndMakesItsGroup) {
    namespace fs = std::filesystem;
    const fs::path game = VELMORA_GAME_DIR;
    const fs::path before = fs::current_path();
    fs::current_path(game);
    for (int id = 0; id < SOUND_COUNT; ++id) {
        if (!fs::exists(HostPath(FileHostPath(SoundTable[id].fileName)))) {
            // GTEST_SKIP returns from the test, so the folder is put back before it.
            fs::current_path(before);
            GTEST_SKIP() << "no generated sounds in " << game;
        }
    }
    HeadlessReset();
    // DSCreateBufferGroup fills only groups whose buffers are null, so leftovers would be passed
    // over.
    std::memset(SoundGroups, 0, sizeof SoundGroups);

    for (int id = 0; id < SOUND_COUNT; ++id) {
        SCOPED_TRACE(SoundTable[id].fileName);
        WaveData wave = {};
        ASSERT_TRUE(LoadWaveFile(SoundTable[id].fileName, &wave));
        EXPECT_GT(wave.size, 0u);
        EXPECT_EQ(wave.format.formatTag, 1);
        FreeWaveData(&wave);
    }
    ASSERT_TRUE(DS_Init(22050, 8, 1));
    EXPECT_EQ(DSCreateBufferGroup(SoundGroups, SoundTable), 1);
    EXPECT_TRUE(HeadlessDebugLines().empty());
    DS_Release();
    // DS_Release keeps each group's count and turn; this clears them.
    std::memset(SoundGroups, 0, sizeof SoundGroups);
    fs::current_path(before);
}

}  // namespace
