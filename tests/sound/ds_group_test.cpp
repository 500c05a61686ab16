// Creating the sound groups from the table, what each failure reports, and giving them back.
#include <set>
#include <string>
#include <vector>

#include "sound_fixture.h"

namespace {

using Lines = std::vector<std::string>;

bool GroupEmpty(const SoundGroup& group) {
    return group.buffers == nullptr && group.count == 0 && group.nextBuffer == 0;
}

class DSGroupTest : public SoundFolderTest {};

TEST_F(DSGroupTest, StartUpFillsEveryGroupFromTheTable) {
    StartSound();
    std::set<SndBuffer*> seen;
    for (int id = 0; id < SOUND_COUNT; ++id) {
        SCOPED_TRACE(id);
        const SoundGroup& group = SoundGroups[id];
        ASSERT_NE(group.buffers, nullptr);
        ASSERT_EQ(group.count, SoundTable[id].buffers);
        EXPECT_EQ(group.nextBuffer, 0);
        EXPECT_STREQ(group.name, SoundTable[id].fileName);
        for (int i = 0; i < group.count; ++i) {
            ASSERT_NE(group.buffers[i], nullptr);
            EXPECT_TRUE(seen.insert(group.buffers[i]).second) << "buffer " << i << " used twice";
            // Only the cursor sound has a volume in the table; the rest keep the default.
            EXPECT_EQ(DSGetVolume(&SoundGroups[id], i), id == SE_CURSOR ? -500 : 0);
        }
    }
    EXPECT_EQ(seen.size(), 24u);
    EXPECT_TRUE(HeadlessDebugLines().empty());
}

TEST_F(DSGroupTest, SecondCallFillsOnlyTheEmptyGroups) {
    StartSound();
    SndBuffer** kept[SOUND_COUNT];
    for (int id = 0; id < SOUND_COUNT; ++id) {
        kept[id] = SoundGroups[id].buffers;
    }
    DSReleaseBufferGroup(&SoundGroups[SE_APPEAR]);
    EXPECT_EQ(SoundGroups[SE_APPEAR].buffers, nullptr);
    EXPECT_EQ(SoundGroups[SE_APPEAR].count, 3);  // left as it was

    // Only the appearance sound is still on disk: loading any other one again would fail.
    for (int id = 0; id < SOUND_COUNT; ++id) {
        if (id != SE_APPEAR) {
            std::filesystem::remove(dir_.GamePath(SoundTable[id].fileName));
        }
    }
    EXPECT_EQ(DSCreateBufferGroup(SoundGroups, SoundTable), 1);
    for (int id = 0; id < SOUND_COUNT; ++id) {
        if (id != SE_APPEAR) {
            EXPECT_EQ(SoundGroups[id].buffers, kept[id]) << id;
        }
    }
    ASSERT_NE(SoundGroups[SE_APPEAR].buffers, nullptr);
    EXPECT_EQ(SoundGroups[SE_APPEAR].count, 3);
    EXPECT_NE(SoundGroups[SE_APPEAR].buffers[2], nullptr);
    EXPECT_TRUE(HeadlessDebugLines().empty());
}

struct GroupFailure {
    const char* name;
    FaultPoint point;  // FAULT_COUNT: no fault, the file on disk is at fault
    int nth;
    int failingId;
    const char* text;  // formatted with the failing sound's file name
    Bytes file = {};   // with FAULT_COUNT: the failing sound's file; none on disk when empty
};

TEST_F(DSGroupTest, EachFailureNamesItsStepAndFileAndLeavesTheRestEmpty) {
    const GroupFailure cases[] = {
        {"array allocation", FAULT_MEM_ALLOC, 1, SE_CURSOR, "%sのメモリ確保失敗！"},
        {"sample allocation", FAULT_MEM_ALLOC, 2, SE_CURSOR, "%s読み込み失敗！"},
        {"file read", FAULT_FILE_READ, 2, SE_DOOR, "%s読み込み失敗！"},
        {"buffer creation", FAULT_SND_BUFFER, 3, SE_OPEN, "%s生成失敗！"},
        {"lock", FAULT_SND_LOCK, 4, SE_APPEAR, "%s生成失敗！"},
        {"second duplicate", FAULT_SND_DUPLICATE, 2, SE_OPEN, "%sのメモリ共用バッファの生成失敗！"},
        {"missing file", FAULT_COUNT, 0, SE_DEATH, "%s読み込み失敗！"},
        {"40-byte fmt", FAULT_COUNT, 0, SE_SEAL, "%s読み込み失敗！",
         RiffForm("WAVE", {FmtChunk(1, 1, 22050, 8, 40), Chunk("data", SquareWave8(8))})},
        // PCM that reads well but that the device cannot play fails at the buffer, not at the reader.
        {"12-bit PCM", FAULT_COUNT, 0, SE_PAUSE, "%s生成失敗！",
         RiffForm("WAVE", {FmtChunk(1, 1, 22050, 12), Chunk("data", SquareWave8(8))})},
    };
    for (const GroupFailure& c : cases) {
        SCOPED_TRACE(c.name);
        DS_Release();
        ResetSoundGlobals();
        HeadlessReset();
        for (int id = 0; id < SOUND_COUNT; ++id) {
            WriteGameFile(SoundTable[id].fileName, PcmWave8(SquareWave8(2000)));
        }
        ASSERT_TRUE(DS_Init(22050, 8, 1));
        if (c.point != FAULT_COUNT) {
            HeadlessFailAt(c.point, c.nth);
        } else if (c.file.empty()) {
            std::filesystem::remove(dir_.GamePath(SoundTable[c.failingId].fileName));
        } else {
            WriteGameFile(SoundTable[c.failingId].fileName, c.file);
        }

        EXPECT_EQ(DSCreateBufferGroup(SoundGroups, SoundTable), 0);
        char text[256];
        std::snprintf(text, sizeof text, c.text, SoundTable[c.failingId].fileName);
        EXPECT_EQ(HeadlessDebugLines(), (Lines{text, "DSCreateBufferGropeFromFile失敗！"}));
        int kept = 0;
        for (int id = 0; id < SOUND_COUNT; ++id) {
            if (id < c.failingId) {
                EXPECT_NE(SoundGroups[id].buffers, nullptr) << id;
                kept += SoundGroups[id].count;
            } else {
                EXPECT_TRUE(GroupEmpty(SoundGroups[id])) << id;
            }
        }
        // The failing group's buffers made before the failure were given back.
        EXPECT_EQ(LiveSoundBuffers(), kept);
        DS_Release();
        EXPECT_EQ(LiveSoundBuffers(), 0);
    }
}

TEST_F(DSGroupTest, EveryFaultPointOfCreationFailsCleanlyAndCanBeRetried) {
    ASSERT_TRUE(DS_Init(22050, 8, 1));
    const int before = HeadlessFaultChecks();
    ASSERT_EQ(DSCreateBufferGroup(SoundGroups, SoundTable), 1);
    const int checks = HeadlessFaultChecks() - before;
    ASSERT_GT(checks, 0);

    for (int n = 1; n <= checks; ++n) {
        SCOPED_TRACE(n);
        DS_Release();
        ResetSoundGlobals();
        HeadlessReset();
        ASSERT_TRUE(DS_Init(22050, 8, 1));
        HeadlessFailAnyAt(n);
        EXPECT_EQ(DSCreateBufferGroup(SoundGroups, SoundTable), 0);
        ASSERT_EQ(HeadlessDebugLines().size(), 2u);
        EXPECT_EQ(HeadlessDebugLines()[1], "DSCreateBufferGropeFromFile失敗！");
        // The groups made before the failure stay; a second call completes the rest.
        HeadlessFailAnyAt(0);
        EXPECT_EQ(DSCreateBufferGroup(SoundGroups, SoundTable), 1);
        for (int id = 0; id < SOUND_COUNT; ++id) {
            EXPECT_EQ(SoundGroups[id].count, SoundTable[id].buffers) << id;
        }
        EXPECT_EQ(LiveSoundBuffers(), 24);
    }
}

TEST_F(DSGroupTest, ReleaseGivesBackBuffersButKeepsCountAndTurn) {
    StartSound();
    EXPECT_EQ(LiveSoundBuffers(), 24);
    DSPlay(&SoundGroups[SE_OPEN], 0);
    DS_Release();
    EXPECT_EQ(LiveSoundBuffers(), 0);
    EXPECT_EQ(DSObject, nullptr);
    EXPECT_EQ(DSPrimaryBuffer, nullptr);
    for (int id = 0; id < SOUND_COUNT; ++id) {
        EXPECT_EQ(SoundGroups[id].buffers, nullptr) << id;
        EXPECT_EQ(SoundGroups[id].count, SoundTable[id].buffers) << id;
    }
    EXPECT_EQ(SoundGroups[SE_OPEN].nextBuffer, 1);
}

}  // namespace
