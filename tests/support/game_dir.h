// Shared by the shell and flow tests: a private data folder to run the game in, the reset of every
// global the shell and the flow touch, and a frame step that lets the memory device show the frame.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "actors/enemy.h"
#include "actors/player.h"
#include "common/common.h"
#include "flow/flow.h"
#include "graphics/graphics.h"
#include "input/pad.h"
#include "platform/headless/headless.h"
#include "platform/window.h"
#include "shell/shell.h"
#include "sound/sound.h"
#include "stage/stage.h"
#include "support/file_builders.h"
#include "support/game_reset.h"
#include "support/temp_folder.h"

namespace velmora_test {

namespace fs = std::filesystem;

// A link to `target` at `place`, or a copy where the system makes no links (Windows without the right).
inline void LinkOrCopy(const fs::path& target, const fs::path& place) {
    std::error_code ec;
    if (fs::is_directory(target)) {
        fs::create_directory_symlink(target, place, ec);
    } else {
        fs::create_symlink(target, place, ec);
    }
    if (ec) {
        fs::copy(target, place, fs::copy_options::recursive);
    }
}

inline void WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes) { WriteFileBytes(file, bytes); }

inline void WriteText(const fs::path& file, const std::string& text) {
    WriteBytes(file, std::vector<uint8_t>(text.begin(), text.end()));
}

inline std::vector<uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The generated game data, when the generator has run.
inline fs::path GeneratedGameDir() { return fs::path(VELMORA_GAME_DIR); }
inline bool GameDataPresent() {
    return fs::exists(GeneratedGameDir() / "bmp" / fs::path(u8"アクセサリ.bmp")) &&
           fs::exists(GeneratedGameDir() / "wave") && fs::exists(GeneratedGameDir() / "data");
}

// Every global of the game back to its program-start value; the memory device back to its start.
inline void ResetGlobals() { ResetGame(); }

// Releases whatever a test left: the stage's grid and enemies, then sound and display.
inline void ReleaseEverything() {
    FreeMapData(&StageMap);
    FreeEnemyList(&EnemyList);
    DS_Release();
    DDRelease();
}

// Runs in a private copy of the game's data folder: bmp/ holds links to each generated picture (so a
// test can take one away), wave/ and data/ link to the generated folders, user_data/ is empty and
// Setting.ini holds what the test asks for. The working directory is restored when dropped.
struct GameFolder {
    TempFolder temp{"velmora-game"};

    explicit GameFolder(bool withData) {
        if (withData) {
            const fs::path source = GeneratedGameDir();
            fs::create_directory(temp.path / "bmp");
            for (const auto& entry : fs::directory_iterator(source / "bmp")) {
                LinkOrCopy(entry.path(), temp.path / "bmp" / entry.path().filename());
            }
            LinkOrCopy(source / "wave", temp.path / "wave");
            LinkOrCopy(source / "data", temp.path / "data");
        }
        fs::create_directory(temp.path / "user_data");
        temp.Enter();
    }
    fs::path operator/(const char* name) const { return temp.path / fs::u8path(name); }
    fs::path RecordFile() const { return temp.path / "user_data" / "Record.dat"; }
};

// Hands every waiting message to the window procedure (as the loop does), which also lets the memory
// device show the frame drawn since the last call. Answers the kinds that were taken.
inline std::vector<MsgKind> PumpMessages() {
    std::vector<MsgKind> kinds;
    WinMessage msg;
    while (WinPeekMessage(&msg)) {
        kinds.push_back(msg.kind);
        if (msg.kind != MSG_QUIT) {
            WndProc(msg);
        }
    }
    return kinds;
}

// One frame as the loop runs it; answers UpdateFrame's result.
inline bool Frame() {
    const bool ok = UpdateFrame();
    PumpMessages();
    return ok;
}

// The sound ids of every play call since the last clear, in order (-1 for a buffer of no group).
inline std::vector<int> SoundsPlayed() {
    std::vector<int> ids;
    for (const HeadlessSoundCall& call : HeadlessSoundCalls()) {
        if (call.op != SOUND_PLAY) {
            continue;
        }
        int id = -1;
        for (int g = 0; g < SOUND_COUNT && id < 0; ++g) {
            for (int b = 0; b < SoundGroups[g].count; ++b) {
                if (SoundGroups[g].buffers != nullptr && SoundGroups[g].buffers[b] == call.buffer) {
                    id = g;
                }
            }
        }
        ids.push_back(id);
    }
    return ids;
}

inline bool Contains(const std::vector<int>& ids, int id) {
    for (int v : ids) {
        if (v == id) {
            return true;
        }
    }
    return false;
}

// The pixels of a surface, row by row.
inline std::vector<uint8_t> SurfacePixels(const GfxSurface& record) {
    std::vector<uint8_t> pixels;
    DispLockInfo info{};
    if (record.surface == nullptr || !DispLock(record.surface, &info)) {
        return pixels;
    }
    for (int32_t y = 0; y < info.height; ++y) {
        pixels.insert(pixels.end(), info.pixels + size_t(y) * size_t(info.pitch),
                      info.pixels + size_t(y) * size_t(info.pitch) + size_t(info.width));
    }
    DispUnlock(record.surface);
    return pixels;
}

}  // namespace velmora_test

#define VELMORA_REQUIRE_GAME_DATA()                                     \
    do {                                                                \
        if (!velmora_test::GameDataPresent()) {                         \
            GTEST_SKIP() << "the game data has not been generated yet"; \
        }                                                               \
    } while (0)
