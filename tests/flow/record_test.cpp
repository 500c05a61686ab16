// The record file and the leave step of a stage, which decides what comes next and saves the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/game_dir.h"

namespace {

using velmora_test::GameFolder;
using velmora_test::ReadBytes;
using velmora_test::WriteBytes;

// Drives LoadRecord, SaveRecord and ExitGame against a real record file and checks both the file's
// bytes and the globals they work on. The tests meet the game through RecordValue, StageNo and the
// file, so these are set afresh for each case before the call under test. Loading and saving are
// first checked alone, then failed writes, and finally the leave step, where a save happens only
// when the last try is lost. Globals are reset around each test, because they would otherwise
// carry over from one to the next.
class Record : public ::testing::Test {
protected:
    void SetUp() override { velmora_test::ResetGlobals(); }
    void TearDown() override { velmora_test::ResetGlobals(); }

    // The record file of the given bytes, or none.
    void PutRecordFile(const std::optional<Bytes>& file) const {
        // Removing first makes nullopt mean "no file" even after an earlier case left one;
        // removing a file that is not there is no error.
        std::filesystem::remove(folder.RecordFile());
        if (file) {
            WriteBytes(folder.RecordFile(), *file);
        }
    }

    // Googletest builds a new fixture for each test, so record files never pass between tests,
    // only between the cases of one test.
    GameFolder folder{false};
};

TEST_F(Record, LoadReadsFourLittleEndianBytes) {
    // The value before the load matters for short files: only the bytes read are replaced, so 05
    // 00 over 0x11223344 gives 0x11220005.
    struct Case {
        const char* name;
        std::optional<Bytes> file;
        int32_t before;
        bool opened;
        int32_t after;
    } cases[] = {
        {"no file", std::nullopt, 9, false, 9},
        {"twelve", Bytes{12, 0, 0, 0}, 0, true, 12},
        {"little-endian", Bytes{0x04, 0x03, 0x02, 0x01}, 0, true, 0x01020304},
        {"negative", Bytes{0xFF, 0xFF, 0xFF, 0xFF}, 0, true, -1},
        {"bytes after the fourth are ignored", Bytes{7, 0, 0, 0, 9, 9}, 0, true, 7},
        {"two bytes replace the low two", Bytes{5, 0}, 0, true, 5},
        {"two bytes keep the high two", Bytes{5, 0}, 0x11223344, true, 0x11220005},
        {"empty file changes nothing", Bytes{}, 42, true, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutRecordFile(c.file);
        RecordValue = c.before;
        // The result tells only whether the file opened, not whether a whole record was read: an
        // empty file still answers true.
        EXPECT_EQ(LoadRecord(RECORD_FILE), c.opened);
        EXPECT_EQ(RecordValue, c.after);
    }
}

TEST_F(Record, SaveWritesOnlyWhenTheGameReachedTheRecord) {
    // A fifth byte shows whether the file was rewritten: a save leaves exactly four.
    const Bytes three = {3, 0, 0, 0, 0xEE};
    // A save writes StageNo - 1, the stages cleared, and only when StageNo is above RecordValue.
    // With record 3, stage 4 writes 3 again and stage 3 writes nothing; stage 70000 writes 69999,
    // which is 0x1116F, low byte first.
    struct Case {
        const char* name;
        std::optional<Bytes> file;
        int32_t record;
        int32_t stage;
        std::optional<Bytes> after;
    } cases[] = {
        {"first game, no file: 0 written", std::nullopt, 0, 1, Bytes{0, 0, 0, 0}},
        {"record 3, lost on stage 4: 3 written again", three, 3, 4, Bytes{3, 0, 0, 0}},
        {"record 3, lost on stage 3: untouched", three, 3, 3, three},
        {"record 3, lost on stage 6: 5 written", three, 3, 6, Bytes{5, 0, 0, 0}},
        {"record 5, lost on stage 2: no file made", std::nullopt, 5, 2, std::nullopt},
        {"a long game", std::nullopt, 0, 70000, Bytes{0x6F, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutRecordFile(c.file);
        RecordValue = c.record;
        StageNo = c.stage;
        // Having nothing to write also counts as success, so the file has to be checked to tell
        // the two apart.
        EXPECT_TRUE(SaveRecord(RECORD_FILE));
        EXPECT_EQ(RecordValue, c.record) << "the title reads the file again instead";
        ASSERT_EQ(std::filesystem::exists(folder.RecordFile()), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(ReadBytes(folder.RecordFile()), *c.after);
        }
    }
}

TEST_F(Record, FailedSaveKeepsTheOldRecord) {
    const Bytes old = {3, 0, 0, 0};
    for (FaultPoint point : {FAULT_FILE_WRITE, FAULT_FILE_RENAME}) {
        SCOPED_TRACE(int(point));
        velmora_test::ResetGlobals();
        WriteBytes(folder.RecordFile(), old);
        HeadlessFailAt(point, 1);
        RecordValue = 3;
        // Stage 9 is above record 3, so the save really tries to write and meets the fault.
        StageNo = 9;
        EXPECT_FALSE(SaveRecord(RECORD_FILE));
        EXPECT_EQ(ReadBytes(folder.RecordFile()), old);
        // Nothing but the record and its lock file is left in the folder.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "user_data")) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"Record.dat", "Record.dat.lock"}));
    }
    // A record the player may not write stays as it is, read-only; the game goes on.
    velmora_test::ResetGlobals();
    WriteBytes(folder.RecordFile(), old);
    const auto readOnly = std::filesystem::perms(0444);
    std::filesystem::permissions(folder.RecordFile(), readOnly);
    RecordValue = 3;
    StageNo = 9;
    // On POSIX systems a rename can replace a read-only file, so the refusal, the old bytes and
    // the unchanged mode are all checked.
    EXPECT_FALSE(SaveRecord(RECORD_FILE));
    EXPECT_EQ(ReadBytes(folder.RecordFile()), old);
    EXPECT_EQ(std::filesystem::status(folder.RecordFile()).permissions(), readOnly);
    // Write permission is given back because some platforms, such as Windows, will not delete a
    // read-only file.
    std::filesystem::permissions(folder.RecordFile(), std::filesystem::perms(0644));

    // Without the user_data folder nothing can be written.
    std::filesystem::remove_all(folder / "user_data");
    velmora_test::ResetGlobals();
    StageNo = 2;
    EXPECT_FALSE(SaveRecord(RECORD_FILE));
    EXPECT_FALSE(LoadRecord(RECORD_FILE));
}

// The leave step with nothing loaded: what comes next, by how the stage ended.
TEST_F(Record, LeaveStepChoosesTheNextStageTheSameStageOrTheTitle) {
    struct Case {
        const char* name;
        int32_t result;
        int32_t lives;
        int32_t stageAfter;
        int32_t livesAfter;
        int32_t sceneAfter;
        bool saved;
    } cases[] = {
        {"cleared", 1, 2, 5, 2, 1, false},
        {"caught with two spare", 2, 2, 4, 1, 1, false},
        {"caught with none spare", 2, 0, 4, -1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        velmora_test::ResetGlobals();
        std::filesystem::remove(folder.RecordFile());
        SceneNo = 1;
        StageNo = 4;
        Lives = c.lives;
        StageState.GameState = -1;
        StageState.StageResult = c.result;
        // Record 3 on stage 4 is a pair that SaveRecord would write, so a missing file in the
        // first two cases shows that the leave step did not save.
        RecordValue = 3;
        ExitGame();
        EXPECT_EQ(StageState.GameState, 0);
        EXPECT_EQ(StageNo, c.stageAfter);
        EXPECT_EQ(Lives, c.livesAfter);
        EXPECT_EQ(SceneNo, c.sceneAfter);
        EXPECT_EQ(std::filesystem::exists(folder.RecordFile()), c.saved);
        if (c.saved) {
            EXPECT_EQ(ReadBytes(folder.RecordFile()), (Bytes{3, 0, 0, 0}));
        }
    }
}

}  // namespace
