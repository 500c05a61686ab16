// Shared by the reliability tests: a private data folder in which every data file is a link of its own
// to the generated one (so a test can put a hostile file, a folder or nothing in its place without
// touching the generated data), the start-up, title and stage set-up run in order, and counts of what
// the display device still holds.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/display_internal.h"
#include "platform/files.h"
#include "support/game_dir.h"

namespace reliability {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The generated data folder with each file linked one by one, Setting.ini copied and user_data/ empty.
// The working directory is the folder while it lives.
struct DataFolder {
    velmora_test::TempFolder temp{"velmora-data"};

    DataFolder() {
        const fs::path source = velmora_test::GeneratedGameDir();
        for (const char* sub : {"bmp", "wave", "data"}) {
            fs::create_directory(temp.path / sub);
            for (const auto& entry : fs::directory_iterator(source / sub)) {
                velmora_test::LinkOrCopy(entry.path(), temp.path / sub / entry.path().filename());
            }
        }
        fs::copy_file(source / "Setting.ini", temp.path / "Setting.ini");
        fs::create_directory(temp.path / "user_data");
        temp.Enter();
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    // The host path of a game path ("bmp\\文字.bmp").
    fs::path Host(const char* gamePath) const { return temp.GamePath(gamePath); }

    // The bytes the generated file holds (read through its link).
    Bytes Original(const char* gamePath) const { return velmora_test::ReadBytes(Host(gamePath)); }

    // Takes the file (or its link) away; nothing is left in its place.
    void Remove(const char* gamePath) const {
        std::error_code ec;
        fs::remove_all(Host(gamePath), ec);
    }
    // A real file of the given bytes in place of the link.
    void Put(const char* gamePath, const Bytes& bytes) const {
        Remove(gamePath);
        velmora_test::WriteBytes(Host(gamePath), bytes);
    }
    // An empty folder where the file should be.
    void PutFolder(const char* gamePath) const {
        Remove(gamePath);
        fs::create_directory(Host(gamePath));
    }
    // The file of the given bytes, or an empty folder in its place when there are none.
    void PutFileOrFolder(const char* gamePath, const std::optional<Bytes>& file) const {
        if (file) {
            Put(gamePath, *file);
        } else {
            PutFolder(gamePath);
        }
    }
};

// Surfaces and palettes the display object still holds (0 when there is none).
inline int DisplayObjectsAlive() { return DDObject != nullptr ? DDObject->alive : 0; }

// Sound buffers the groups hold.
inline int SoundBuffersHeld() {
    int n = 0;
    for (const SoundGroup& group : SoundGroups) {
        if (group.buffers == nullptr) {
            continue;
        }
        for (int32_t i = 0; i < group.count; ++i) {
            n += group.buffers[i] != nullptr ? 1 : 0;
        }
    }
    return n;
}

// Where a run from start-up to a set-up stage stopped.
enum class Stop { None, System, Title, Stage };

inline const char* StopName(Stop stop) {
    switch (stop) {
    case Stop::None: return "nothing failed";
    case Stop::System: return "start-up";
    case Stop::Title: return "title";
    case Stop::Stage: return "stage set-up";
    }
    return "?";
}

// Start-up, the title's set-up and leave, then the set-up of stage `stageNo`, as the game runs them;
// answers the first that failed.
inline Stop StartToStage(int32_t stageNo) {
    if (!InitSystem()) {
        return Stop::System;
    }
    if (!InitTitle()) {
        return Stop::Title;
    }
    ExitTitle();
    StageNo = stageNo;
    Lives = 2;
    if (!InitStage()) {
        return Stop::Stage;
    }
    return Stop::None;
}

// Gives back everything a run made and checks the display device kept nothing: its teardown shows a
// box when objects were left alive.
inline void ReleaseAndExpectNothingLeft() {
    FreeMapData(&StageMap);
    FreeEnemyList(&EnemyList);
    ReleaseSystem();
    EXPECT_EQ(DDObject, nullptr);
    EXPECT_EQ(DSObject, nullptr);
    EXPECT_EQ(StageMap.rows, nullptr);
    EXPECT_EQ(EnemyList.head, nullptr);
    for (const HeadlessMessageBox& box : HeadlessMessageBoxes()) {
        EXPECT_NE(box.text, "解放漏れがあります") << "display objects were left alive";
    }
}

#define RELIABILITY_REQUIRE_GAME_DATA() VELMORA_REQUIRE_GAME_DATA()

// A test on the generated data that starts from the whole game at program start, and releases and
// resets everything after itself.
class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        RELIABILITY_REQUIRE_GAME_DATA();
        velmora_test::ResetGlobals();
    }
    void TearDown() override {
        velmora_test::ReleaseEverything();
        velmora_test::ResetGlobals();
    }
};

}  // namespace reliability
