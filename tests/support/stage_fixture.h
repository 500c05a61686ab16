// Shared by the stage and actor tests: stage files built in memory, the reset of every global the stage
// and the actors touch, a player put where a test wants it, sound groups of one short buffer each, the
// display on the memory device, and the game's random generator stepped on its own to foresee draws.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/game_dir.h"
#include "support/game_reset.h"
#include "actors/draw.h"
#include "actors/enemy.h"
#include "actors/open_tile.h"
#include "actors/player.h"
#include "common/common.h"
#include "flow/flow.h"
#include "graphics/graphics.h"
#include "input/pad.h"
#include "platform/files.h"
#include "platform/host/host.h"
#include "platform/headless/headless.h"
#include "platform/memory.h"
#include "platform/window.h"
#include "shell/shell.h"
#include "sound/sound.h"
#include "stage/stage.h"

namespace stage_test {

constexpr int32_t PX = 65536;  // one pixel in 16.16

// The game's generator, stepped on a copy of its state: what the next draws will be.
struct Draws {
    uint32_t state;
    int32_t Next() {
        state = state * 214013u + 2531011u;
        return int32_t((state >> 16) & 32767u);
    }
};

// A stage file: 524 leading bytes, the 60-byte header, then the grid row by row.
struct StageBytes {
    int32_t width;
    int32_t height;
    std::vector<uint8_t> bytes;

    StageBytes(int32_t w, int32_t h, uint8_t fill) : width(w), height(h) {
        bytes.assign(584 + size_t(w) * size_t(h), fill);
        std::fill(bytes.begin(), bytes.begin() + 584, uint8_t(0));
        SetHeader(0, w);
        SetHeader(1, h);
        SetHeader(2, w * 32);
        SetHeader(3, h * 32);
    }
    void SetHeader(int index, int32_t value) {
        const uint32_t v = uint32_t(value);
        for (int b = 0; b < 4; ++b) {
            bytes[524 + size_t(index) * 4 + size_t(b)] = uint8_t(v >> (8 * b));
        }
    }
    uint8_t& At(int32_t col, int32_t row) {
        return bytes[584 + size_t(row) * size_t(width) + size_t(col)];
    }
    int Count(uint8_t code) const {
        int n = 0;
        for (size_t i = 584; i < bytes.size(); ++i) {
            n += bytes[i] == code ? 1 : 0;
        }
        return n;
    }
};

// Tiles of the loaded grid with the given code.
inline int CountTiles(uint8_t code) {
    int n = 0;
    for (int32_t r = 0; r < StageMap.height; ++r) {
        for (int32_t c = 0; c < StageMap.width; ++c) {
            n += TileAt(c, r) == code ? 1 : 0;
        }
    }
    return n;
}

inline std::vector<const Enemy*> Enemies() {
    std::vector<const Enemy*> out;
    if (EnemyList.head == nullptr) {
        return out;
    }
    for (EnemyNode* n = EnemyList.head->next; n != nullptr && n != EnemyList.tail; n = n->next) {
        out.push_back(&n->enemy);
    }
    return out;
}

// An 8-bit bitmap file of one index throughout, with a grey-ramp colour table.
inline std::vector<uint8_t> FlatBitmap(int32_t w, int32_t h, uint8_t index) {
    const uint32_t stride = (uint32_t(w) + 3u) & ~3u;
    const uint32_t offset = 14 + 40 + 1024;
    const uint32_t size = offset + stride * uint32_t(h);
    std::vector<uint8_t> b(size, 0);
    auto put16 = [&](size_t at, uint32_t v) {
        b[at] = uint8_t(v);
        b[at + 1] = uint8_t(v >> 8);
    };
    auto put32 = [&](size_t at, uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    put32(10, offset);
    put32(14, 40);
    put32(18, uint32_t(w));
    put32(22, uint32_t(h));
    put16(26, 1);
    put16(28, 8);
    put32(34, stride * uint32_t(h));
    put32(46, 256);
    for (uint32_t i = 0; i < 256; ++i) {
        b[54 + i * 4] = uint8_t(i);
        b[54 + i * 4 + 1] = uint8_t(i);
        b[54 + i * 4 + 2] = uint8_t(i);
    }
    for (int32_t y = 0; y < h; ++y) {
        std::memset(&b[offset + uint32_t(y) * stride], index, size_t(w));
    }
    return b;
}

class StageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobals();
    }
    void TearDown() override {
        FreeMapData(&StageMap);
        FreeEnemyList(&EnemyList);
        if (DSObject != nullptr) {
            DS_Release();
        }
        std::memset(SoundGroups, 0, sizeof SoundGroups);
        if (displayUp_) {
            DDRelease();
            WinDestroy();
        }
        for (GfxSurface& slot : BitmapSurfaces) {
            slot = GfxSurface{};
        }
        ResetGlobals();
    }

    // Program start, then a game begun on stage 1 with its two spare tries.
    static void ResetGlobals() {
        ResetGame();
        StageNo = 1;
        Lives = 2;
    }

    // Loads the grid of a stage file built in memory.
    static void LoadGrid(const StageBytes& file) {
        ASSERT_TRUE(LoadMapBytes(&StageMap, file.bytes));
    }

    // The player's box with its top-left at the given whole pixels, the camera on it.
    static void PutPlayer(int32_t x, int32_t y, int32_t facing = 0) {
        Player = PlayerRecord{};
        Actor& body = Player.body;
        body.anim.table = AnimTable;
        SetAnim(&body.anim, ANIM_WALK);
        body.pos = {x * PX, y * PX};
        body.facing = facing;
        SetBoxFromPosition(&body);
        UpdateCamera(&body);
        UpdateScreenPoints(&body);
    }

    // An empty enemy list with its two sentinels.
    static void EmptyEnemyList() {
        const int32_t stage = StageNo;
        StageNo = -100000;  // a negative count: the sentinels alone
        ASSERT_TRUE(InitEnemy(&EnemyList));
        StageNo = stage;
    }

    // The sound device with one short buffer in each group, so each play call names its sound.
    static void StartSound() {
        ASSERT_TRUE(DS_Init(22050, 8, 1));
        SndFormat format{1, 1, 22050, 22050, 1, 8, 0};
        for (int id = 0; id < SOUND_COUNT; ++id) {
            SoundGroup& group = SoundGroups[id];
            group.buffers = static_cast<SndBuffer**>(MemAlloc(sizeof(SndBuffer*)));
            ASSERT_NE(group.buffers, nullptr);
            group.buffers[0] = SndCreateBuffer(DSObject, format, 64);
            ASSERT_NE(group.buffers[0], nullptr);
            group.count = 1;
            group.nextBuffer = 0;
        }
        HeadlessClearSoundCalls();
    }

    // The sound ids played since the last clear, in order.
    static std::vector<int> SoundsPlayed() { return velmora_test::SoundsPlayed(); }

    // The 320x240 display with its palette, as start-up leaves it.
    void StartDisplay() {
        ASSERT_TRUE(WinCreate("Velmora", 320, 240));
        displayUp_ = true;
        ASSERT_TRUE(DDInit(DisplayModes));
        ASSERT_EQ(BackBuffer.width, 320);
    }

    // Lets the memory device take what was sent to the display (as the message loop does).
    static void Pump() {
        WinMessage msg;
        while (WinPeekMessage(&msg)) {
        }
    }

    // WorkPalette holds the base palette darkened to this level, and the display shows entries 0..216 of it.
    static void ExpectPaletteShownAtLevel(int32_t level) {
        PalEntry want[256];
        FadePalette(want, 0, 216, level, 0, 0, 0, BasePalette);
        Pump();
        const HeadlessFrame& shown = HeadlessLastFrame();
        for (int i = 0; i <= 216; ++i) {
            ASSERT_EQ(WorkPalette[i].red, want[i].red) << "entry " << i;
            ASSERT_EQ(WorkPalette[i].green, want[i].green) << "entry " << i;
            ASSERT_EQ(shown.palette[i].red, want[i].red) << "entry " << i;
            ASSERT_EQ(shown.palette[i].green, want[i].green) << "entry " << i;
            ASSERT_EQ(shown.palette[i].blue, want[i].blue) << "entry " << i;
        }
    }

    // A base palette whose entries all differ, so every level shows.
    static void RampBasePalette() {
        for (int i = 0; i < 256; ++i) {
            BasePalette[i] = PalEntry{uint8_t(i), uint8_t(255 - i), uint8_t(200), 0};
        }
    }

    static uint8_t Pixel(GfxSurface* surface, int32_t x, int32_t y) {
        DispLockInfo lock{};
        if (!DDLockSurface(surface, &lock)) {
            ADD_FAILURE() << "surface cannot be locked";
            return 0;
        }
        const uint8_t value = lock.pixels[ptrdiff_t(y) * lock.pitch + x];
        DispUnlock(surface->surface);
        return value;
    }

    static std::vector<uint8_t> Pixels(GfxSurface* surface) {
        DispLockInfo lock{};
        std::vector<uint8_t> out;
        if (!DDLockSurface(surface, &lock)) {
            ADD_FAILURE() << "surface cannot be locked";
            return out;
        }
        for (int32_t y = 0; y < lock.height; ++y) {
            out.insert(out.end(), lock.pixels + ptrdiff_t(y) * lock.pitch,
                       lock.pixels + ptrdiff_t(y) * lock.pitch + lock.width);
        }
        DispUnlock(surface->surface);
        return out;
    }

    bool displayUp_ = false;
};

// A private working directory for tests that read files; the old one comes back when dropped.
struct TempDir {
    std::filesystem::path path;
    std::filesystem::path previous;

    TempDir() {
        namespace fs = std::filesystem;
        static int serial = 0;
        path = fs::temp_directory_path() /
               ("velmora-stage-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        fs::create_directories(path / "bmp");
        fs::create_directories(path / "data");
        previous = fs::current_path();
        fs::current_path(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::current_path(previous, ec);
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Writes a file by its game path ("data\\...").
    static void Write(const char* gamePath, const std::vector<uint8_t>& bytes) {
        std::ofstream out(HostPath(FileHostPath(gamePath)), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
};

}  // namespace stage_test
