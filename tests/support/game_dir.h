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

#include "support/game_reset.h"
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

namespace velmora_test {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder; removed with everything in it when dropped.
struct TempFolder {
    fs::path path;

    TempFolder() {
        // Named by the process and a count; a name another run left behind is passed over.
        static unsigned serial = 0;
        for (int attempt = 0; attempt < 1000 && path.empty(); ++attempt) {
            const fs::path name = fs::temp_directory_path() /
                                  ("velmora-shell-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
            std::error_code ec;
            if (fs::create_directory(name, ec)) {
                path = name;
            }
        }
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) {
            fs::remove_all(path, ec);
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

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

inline void WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void WriteText(const fs::path& file, const std::string& text) {
    WriteBytes(file, std::vector<uint8_t>(text.begin(), text.end()));
}

inline std::vector<uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The generated game data, when the generator has run.
inline fs::path GeneratedGameDir() {
    return fs::path(VELMORA_GAME_DIR);
}
inline bool GameDataPresent() {
    return fs::exists(GeneratedGameDir() / "bmp" / fs::path(u8"アクセサリ.bmp")) &&
           fs::exists(GeneratedGameDir() / "wave") && fs::exists(GeneratedGameDir() / "data");
}

// Every global of the game back to its program-start value; the memory device back to its start.
inline void ResetGlobals() {
    ResetGame();
}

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
    TempFolder temp;
    fs::path previous;

    explicit GameFolder(bool withData) {
        previous = fs::current_path();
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
        fs::current_path(temp.path);
    }
    ~GameFolder() {
        std::error_code ec;
        fs::current_path(previous, ec);
    }
    fs::path operator/(const char* name) const {
        return temp.path / fs::u8path(name);
    }
    fs::path RecordFile() const {
        return temp.path / "user_data" / "Record.dat";
    }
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

// A small 8-bit mono PCM sound, enough for a sound group.
inline std::vector<uint8_t> TinyWave() {
    std::vector<uint8_t> w;
    auto u32 = [&w](uint32_t v) {
        for (int i = 0; i < 4; ++i) w.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&w](uint16_t v) {
        w.push_back(uint8_t(v));
        w.push_back(uint8_t(v >> 8));
    };
    const uint32_t samples = 64;
    w.insert(w.end(), {'R', 'I', 'F', 'F'});
    u32(4 + 8 + 16 + 8 + samples);
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(22050);
    u16(1);
    u16(8);
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    u32(samples);
    for (uint32_t i = 0; i < samples; ++i) w.push_back(uint8_t(128 + (i % 2 ? 20 : -20)));
    return w;
}

}  // namespace velmora_test

#define VELMORA_REQUIRE_GAME_DATA()                                                  \
    do {                                                                           \
        if (!velmora_test::GameDataPresent()) {                                    \
            GTEST_SKIP() << "the game data has not been generated yet";            \
        }                                                                          \
    } while (0)
