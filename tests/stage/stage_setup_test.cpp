// Setting a stage up (its art, grid, fresh state, closed objects, player and enemies, and each way it can
// fail) and the light gauge with the palette it darkens.
#include "support/stage_fixture.h"

namespace stage_test {
namespace {

// Gives each test a private working folder with the six pictures and the first stage file, then
// starts the display. InitStage can therefore run for real, and a test makes it fail by taking one
// piece away.
class StageSetup : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        dir_.Enter();
        const struct {
            int slot;
            int32_t w;
            int32_t h;
        } art[] = {{SLOT_MAPCHIP, 256, 64},   {SLOT_CHARA, 192, 128},    {SLOT_ENEMY, 384, 128},
                   {SLOT_ACCESSORY, 224, 32}, {SLOT_FIXED_TEXT, 96, 64}, {SLOT_CIRCLE_MASK, 320, 240}};
        for (const auto& a : art) {
            // Each picture is filled with a single index that depends on its slot.
            dir_.WriteGameFile(BitmapTable[a.slot].fileName, FlatBitmap(a.w, a.h, uint8_t(10 + a.slot)));
        }
        // 64 tiles a side make a world of 2048 pixels, above the 1024 the loader demands of at
        // least one side.
        stage_ = StageBytes(64, 64, 0);
        for (int i = 0; i < 5; ++i) {
            // Columns 0, 3, 6, 9 and 12 of row 7, so the file brings five closed objects of its
            // own.
            stage_.At(i * 3, 7) = TILE_CLOSED;  // closed objects of the file itself
        }
        for (int32_t c = 0; c < 64; ++c) {
            stage_.At(c, 20) = 1;  // a wall across the stage
        }
        dir_.WriteGameFile(StageFiles[0], stage_.bytes);
        StartDisplay();
    }
    velmora_test::TempFolder dir_{"velmora-stage"};
    // StageBytes has no default constructor; this 1x1 grid only holds the place until SetUp
    // assigns the real one.
    StageBytes stage_{1, 1, 0};
};

TEST_F(StageSetup, ReadyStageHasFreshStateAHundredMoreClosedObjectsAPlayerAndEnemies) {
    // The values differ from those of a fresh stage, so a field that InitStage failed to reset
    // would show.
    StageState = {1, 3, 5, 6, 77, 123, 2, 1};  // what a previous stage may have left
    // A fixed seed keeps the random placement the same from run to run.
    SeedRandom(4242);

    ASSERT_TRUE(InitStage());

    EXPECT_EQ(StageState.GameState, 1);
    EXPECT_EQ(StageState.GameSubState, 0);
    EXPECT_EQ(StageState.LightGauge, LIGHT_MAX);
    EXPECT_EQ(StageState.exitChance, 0);
    EXPECT_EQ(StageState.exitRevealed, 0);
    EXPECT_EQ(StageState.StageResult, 0);
    EXPECT_TRUE(PaletteUpdate);

    // The 5 objects of the file plus 100 placed ones make 105; a placement on top of an existing
    // closed object would leave the count short.
    EXPECT_EQ(CountTiles(TILE_CLOSED), stage_.Count(TILE_CLOSED) + 100);

    for (int slot :
         {SLOT_MAPCHIP, SLOT_CHARA, SLOT_ENEMY, SLOT_ACCESSORY, SLOT_FIXED_TEXT, SLOT_CIRCLE_MASK, SLOT_WORK}) {
        EXPECT_NE(BitmapSurfaces[slot].surface, nullptr) << "slot " << slot;
    }
    EXPECT_EQ(BitmapSurfaces[SLOT_WORK].width, 160);
    EXPECT_EQ(BitmapSurfaces[SLOT_WORK].height, 160);

    const Point pos = Player.body.pos;
    // Positions are 16.16 fixed point: >> 16 gives pixels, and >> 21 also divides by the 32 pixels
    // of a tile. A player in column 3 stands at pixel 3 * 32 + 8 = 104, and 104 / 32 gives column
    // 3 again.
    EXPECT_EQ((pos.x >> 16) % 32, 8);
    EXPECT_EQ((pos.y >> 16) % 32, 16);
    EXPECT_EQ(TileAttributes[TileAt(pos.x >> 21, pos.y >> 21)], 0) << "the player starts on a free tile";

    EXPECT_EQ(EnemyList.count, 50);
    // Walking the list must find as many enemies as its counter claims.
    EXPECT_EQ(Enemies().size(), 50u);
}

// The cases follow the order of the set-up: pictures, work surface, stage file, enemies. Each
// later case needs the earlier steps to succeed, so the loop must undo one failure before it
// arranges the next.
TEST_F(StageSetup, EachFailingStepStopsTheSetUpWithItsText) {
    const struct {
        const char* what;
        void (*arrange)();
        const char* text;
    } cases[] = {
        {"a missing picture",
         [] { std::filesystem::remove(HostPath(FileHostPath(BitmapTable[SLOT_CIRCLE_MASK].fileName))); },
         "LOADIMAGE_ERR"},
        {"no memory for the work surface", [] { HeadlessFailAt(FAULT_SURFACE_SYSTEM, 2, true); },
         "DDCreateSurface失敗！"},
        {"a missing stage file", [] { StageNo = 2; }, "LoadMapData失敗！"},
        // 64 rows and their array come first; the next block is the list's head.
        {"no memory for the enemy list", [] { HeadlessFailAt(FAULT_MEM_ALLOC, 66); }, "InitEnemy失敗！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        EXPECT_FALSE(InitStage());
        // Must be an ASSERT, because back() on an empty list is undefined.
        ASSERT_FALSE(HeadlessDebugLines().empty());
        EXPECT_EQ(HeadlessDebugLines().back(), c.text);
        EXPECT_EQ(StageState.GameState, 0);
        EXPECT_FALSE(PaletteUpdate);

        // Put everything back for the next case.
        for (GfxSurface& slot : BitmapSurfaces) {
            // A late failure leaves the surfaces of the earlier steps loaded; they are released
            // here so the next case starts with none.
            DDReleaseSurface(&slot);
        }
        FreeMapData(&StageMap);
        FreeEnemyList(&EnemyList);
        StageNo = 1;
        HeadlessFailAt(FAULT_SURFACE_SYSTEM, 0);
        HeadlessFailAt(FAULT_MEM_ALLOC, 0);
        // The first case deleted this picture, and without it the later cases would stop at the
        // picture step too.
        dir_.WriteGameFile(BitmapTable[SLOT_CIRCLE_MASK].fileName, FlatBitmap(320, 240, 17));
    }
}

TEST_F(StageSetup, ResetZeroesEveryFieldAndFillsTheGauge) {
    StageState = {-1, 4, 300, 400, 55, 7, 1, 1};
    ResetStageState();
    EXPECT_EQ(StageState.GameState, 0);
    EXPECT_EQ(StageState.GameSubState, 0);
    EXPECT_EQ(StageState.cameraX, 0);
    EXPECT_EQ(StageState.cameraY, 0);
    EXPECT_EQ(StageState.exitChance, 0);
    // Written as a number, so a changed LIGHT_MAX is noticed here.
    EXPECT_EQ(StageState.LightGauge, 25500);
    EXPECT_EQ(StageState.StageResult, 0);
    EXPECT_EQ(StageState.exitRevealed, 0);
}

class Light : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        StartDisplay();
        RampBasePalette();
        Pump();
    }

    // Marks WorkPalette, so a rewrite shows.
    static void MarkWorkPalette() {
        for (PalEntry& e : WorkPalette) {
            e = PalEntry{1, 2, 3, 4};
        }
    }
    static bool WorkPaletteMarked() {
        return WorkPalette[100].red == 1 && WorkPalette[100].green == 2 && WorkPalette[100].blue == 3;
    }
};

TEST_F(Light, AddLightClampsToTheGaugeRange) {
    const struct {
        int32_t gauge;
        int32_t delta;
        int32_t result;
    } cases[] = {
        {1003, -4, 1000},     {1000, -4, 1000},   {24000, 3000, 25500},
        {25500, 3000, 25500}, {5000, 3000, 8000}, {1004, -4, 1000},
    };
    for (const auto& c : cases) {
        // AddLight changes the gauge in place, so it works on a copy and the table stays const.
        int32_t gauge = c.gauge;
        AddLight(&gauge, c.delta);
        EXPECT_EQ(gauge, c.result) << c.gauge << " + " << c.delta;
    }
}

// The level is the gauge divided by 100, rounded down, and a tick costs 4. The first tick goes
// from 25500 (level 255) to 25496 (level 254), which forces a rewrite.
TEST_F(Light, PaletteIsRewrittenOnlyWhenTheLevelChanges) {
    StageState.LightGauge = LIGHT_MAX;
    MarkWorkPalette();
    UpdateLight();
    EXPECT_EQ(StageState.LightGauge, 25496);
    ExpectPaletteShownAtLevel(254);

    // 25492 .. 25400 stay at level 254.
    for (int tick = 0; tick < 24; ++tick) {
        MarkWorkPalette();
        UpdateLight();
        ASSERT_TRUE(WorkPaletteMarked()) << "tick " << tick << ", gauge " << StageState.LightGauge;
    }
    EXPECT_EQ(StageState.LightGauge, 25400);

    UpdateLight();
    EXPECT_EQ(StageState.LightGauge, 25396);
    ExpectPaletteShownAtLevel(253);
}

TEST_F(Light, GaugeStopsAtTheFloor) {
    // 1003 - 4 would be 999, so the clamp holds the gauge at 1000; a further tick leaves both
    // gauge and level alone.
    StageState.LightGauge = 1003;
    UpdateLight();
    EXPECT_EQ(StageState.LightGauge, 1000);
    MarkWorkPalette();
    UpdateLight();
    EXPECT_EQ(StageState.LightGauge, 1000);
    EXPECT_TRUE(WorkPaletteMarked()) << "level 10 stays, nothing to rewrite";
}

}  // namespace
}  // namespace stage_test
