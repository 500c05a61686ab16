// Shared by the stage and actor tests: the reset of every global the stage and the actors touch, grids
// loaded from stage files built in memory, a player put where a test wants it, sound groups of one short
// buffer each, and the display on the memory device.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "actors/draw.h"
#include "actors/enemy.h"
#include "actors/open_tile.h"
#include "actors/player.h"
#include "common/common.h"
#include "flow/flow.h"
#include "graphics/graphics.h"
#include "input/pad.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/host/host.h"
#include "platform/memory.h"
#include "platform/window.h"
#include "shell/shell.h"
#include "sound/sound.h"
#include "stage/stage.h"
#include "support/file_builders.h"
#include "support/game_dir.h"
#include "support/game_reset.h"

namespace stage_test {

constexpr int32_t PX = 65536;  // one pixel in 16.16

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

class StageTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGlobals(); }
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
    static void LoadGrid(const StageBytes& file) { ASSERT_TRUE(LoadMapBytes(&StageMap, file.bytes)); }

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

}  // namespace stage_test
