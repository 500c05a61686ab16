// The action and the opening of closed objects: where the probe lands, what one press opens, the rolls
// for the exit and for an enemy in their order, the light brought back, the enemy that cannot be let out,
// and the exit test.
#include "support/stage_fixture.h"

namespace stage_test {
namespace {

// Stage numbers that make the enemy roll always fail, and always succeed.
constexpr int32_t NO_ENEMIES_STAGE = -3;
constexpr int32_t ALWAYS_ENEMIES_STAGE = 31;

class Opening : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        LoadGrid(StageBytes(64, 64, 0));
        StartDisplay();
        RampBasePalette();
        StartSound();
        EmptyEnemyList();
        StageState.LightGauge = 10000;
        SeedRandom(777);
    }

    // The player standing with its box at these whole pixels, facing this way, about to act.
    static void Act(int32_t x, int32_t y, int32_t facing) {
        PutPlayer(x, y, facing);
        HeadlessClearSoundCalls();
        PlayerAction(&Player);
    }
};

TEST_F(Opening, ProbeLiesOneTileAheadAndDiagonalsAimUpOrDown) {
    StageNo = NO_ENEMIES_STAGE;
    const struct {
        int32_t facing;
        int32_t col, row;
    } cases[] = {
        {FACE_UP, 10, 9},
        {FACE_UP | FACE_RIGHT, 10, 9},
        {FACE_UP | FACE_LEFT, 10, 9},
        {FACE_DOWN, 10, 11},
        {FACE_DOWN | FACE_LEFT, 10, 11},
        {FACE_DOWN | FACE_RIGHT, 10, 11},
        {FACE_LEFT, 9, 10},
        {FACE_RIGHT, 11, 10},
    };
    const int32_t around[4][2] = {{10, 9}, {10, 11}, {9, 10}, {11, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "facing " << c.facing);
        StageState.exitChance = 0;  // no exit: every opened tile becomes TILE_OPENED
        for (const auto& t : around) {
            TileAt(t[0], t[1]) = TILE_CLOSED;
        }
        Act(10 * 32 + 8, 10 * 32 + 16, c.facing);
        for (const auto& t : around) {
            const bool aimed = t[0] == c.col && t[1] == c.row;
            EXPECT_EQ(TileAt(t[0], t[1]), aimed ? TILE_OPENED : TILE_CLOSED) << t[0] << "," << t[1];
        }
        EXPECT_EQ(Player.body.anim.number, ANIM_ACTION);
        EXPECT_EQ(SoundsPlayed(), std::vector<int>{SE_OPEN});
    }
}

TEST_F(Opening, OnePressOpensBothClosedTilesUnderTheProbe) {
    StageNo = NO_ENEMIES_STAGE;
    TileAt(10, 9) = TILE_CLOSED;
    TileAt(11, 9) = TILE_CLOSED;
    Act(10 * 32 + 20, 10 * 32 + 16, FACE_UP);  // the probe spans columns 10 and 11
    EXPECT_EQ(TileAt(10, 9), TILE_OPENED);
    EXPECT_EQ(TileAt(11, 9), TILE_OPENED);
    EXPECT_EQ(SoundsPlayed(), (std::vector<int>{SE_OPEN, SE_OPEN}));
}

TEST_F(Opening, NoSecondActionWhileOneRuns) {
    TileAt(10, 9) = TILE_CLOSED;
    PutPlayer(10 * 32 + 8, 10 * 32 + 16, FACE_UP);
    SetAnim(&Player.body.anim, ANIM_ACTION);
    const uint32_t state = RandState;
    HeadlessClearSoundCalls();
    PlayerAction(&Player);
    EXPECT_EQ(TileAt(10, 9), TILE_CLOSED);
    EXPECT_TRUE(SoundsPlayed().empty());
    EXPECT_EQ(RandState, state);
}

TEST_F(Opening, FourTilesUnderTheProbeOpenInCornerOrder) {
    StageNo = ALWAYS_ENEMIES_STAGE;
    StageState.exitChance = 101;  // the first one opened is the exit
    const int32_t corners[4][2] = {{10, 9}, {11, 9}, {10, 10}, {11, 10}};
    for (const auto& t : corners) {
        TileAt(t[0], t[1]) = TILE_CLOSED;
    }
    Act(10 * 32 + 20, 10 * 32 + 24, FACE_UP);  // the probe spans two columns and two rows

    EXPECT_EQ(TileAt(10, 9), TILE_EXIT);
    EXPECT_EQ(StageState.exitRevealed, 1);
    const std::vector<const Enemy*> enemies = Enemies();
    ASSERT_EQ(enemies.size(), 3u) << "the later three only roll for enemies";
    for (size_t i = 0; i < 3; ++i) {
        const int32_t col = corners[i + 1][0];
        const int32_t row = corners[i + 1][1];
        EXPECT_EQ(TileAt(col, row), TILE_OPENED);
        EXPECT_EQ(enemies[i]->actor.pos.x, (col * 32 + 8) * PX) << "enemy " << i;
        EXPECT_EQ(enemies[i]->actor.pos.y, (row * 32 + 16) * PX) << "enemy " << i;
        EXPECT_EQ(enemies[i]->wait, 100);
    }
    EXPECT_EQ(SoundsPlayed(), (std::vector<int>{SE_OPEN, SE_APPEAR, SE_OPEN, SE_APPEAR, SE_OPEN, SE_APPEAR, SE_OPEN}));
}

TEST_F(Opening, FirstOpeningIsNeverTheExit) {
    StageNo = NO_ENEMIES_STAGE;
    for (uint32_t seed = 0; seed < 300; ++seed) {
        SeedRandom(seed);
        StageState.exitChance = 0;
        TileAt(3, 3) = TILE_CLOSED;
        ASSERT_TRUE(OpenTile(3, 3));
        ASSERT_EQ(TileAt(3, 3), TILE_OPENED) << "seed " << seed;
        ASSERT_EQ(StageState.exitRevealed, 0);
    }
}

TEST_F(Opening, RollsAndRisesDrawInTheirOrder) {
    // The first draws after seed 12345, pinned from the generator: an opening takes some of them, and the
    // draw that follows it tells how many.
    const int32_t DRAWS[] = {7584, 19164, 25795, 22125, 5828, 23405, 27477};
    const struct {
        const char* what;
        uint8_t exitRevealed;
        int32_t exitChance;
        int32_t stage;
        int draws;  // how many numbers the opening takes
        uint8_t tile;
        int32_t exitChanceAfter;  // the chance rises by the last draw, after a missed roll
        int enemies;              // enemies let out
    } cases[] = {
        {"exit roll fails, no enemy", 0, 0, NO_ENEMIES_STAGE, 3, TILE_OPENED, 2, 0},
        {"exit roll succeeds", 0, 101, ALWAYS_ENEMIES_STAGE, 1, TILE_EXIT, 101, 0},
        {"exit out, an enemy comes", 1, 40, ALWAYS_ENEMIES_STAGE, 6, TILE_OPENED, 43, 1},
        {"exit out, no enemy", 1, 40, NO_ENEMIES_STAGE, 2, TILE_OPENED, 41, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StageState.exitRevealed = c.exitRevealed;
        StageState.exitChance = c.exitChance;
        StageNo = c.stage;
        TileAt(20, 20) = TILE_CLOSED;
        SeedRandom(12345);
        const int32_t enemiesBefore = EnemyList.count;

        ASSERT_TRUE(OpenTile(20, 20));
        EXPECT_EQ(TileAt(20, 20), c.tile);
        EXPECT_EQ(StageState.exitChance, c.exitChanceAfter);
        EXPECT_EQ(EnemyList.count - enemiesBefore, c.enemies);
        EXPECT_EQ(Rand(), DRAWS[c.draws]) << "the opening took " << c.draws << " draws";
    }
}

TEST_F(Opening, LightComesBackAtOnceUpToTheTop) {
    StageNo = NO_ENEMIES_STAGE;
    const struct {
        int32_t gauge;
        int32_t after;
    } cases[] = {{24000, 25500}, {5000, 8000}};
    for (const auto& c : cases) {
        StageState.LightGauge = c.gauge;
        TileAt(4, 4) = TILE_CLOSED;
        ASSERT_TRUE(OpenTile(4, 4));
        EXPECT_EQ(StageState.LightGauge, c.after);
        ExpectPaletteShownAtLevel(c.after / 100);
    }
}

TEST_F(Opening, EnemyThatCannotBeLetOutCostsNothingButTheLid) {
    StageNo = ALWAYS_ENEMIES_STAGE;
    StageState.exitRevealed = 1;
    StageState.exitChance = 5;
    HeadlessFailAt(FAULT_MEM_ALLOC, 1, true);
    TileAt(7, 7) = TILE_CLOSED;
    EXPECT_FALSE(OpenTile(7, 7));
    EXPECT_EQ(TileAt(7, 7), TILE_OPENED);

    TileAt(8, 7) = TILE_CLOSED;
    HeadlessClearSoundCalls();
    ProbeTile(8 * 32 * PX, 7 * 32 * PX);
    EXPECT_EQ(TileAt(8, 7), TILE_OPENED);
    EXPECT_EQ(SoundsPlayed(), std::vector<int>{SE_OPEN}) << "no apparition, but the lid sounds";
    EXPECT_EQ(EnemyList.count, 0);
    EXPECT_EQ(StageState.exitChance, 5);
    EXPECT_EQ(StageState.LightGauge, 10000);
}

TEST_F(Opening, ExitCountsOnlyUnderThePlayersCentre) {
    TileAt(10, 10) = TILE_EXIT;
    TileAt(11, 10) = TILE_OPENED;
    const struct {
        int32_t x, y;
        bool onExit;
    } cases[] = {
        {10 * 32 + 8, 10 * 32 + 8, true},
        {10 * 32 + 24, 10 * 32 + 8, true},   // centre at x 351: still column 10
        {10 * 32 + 25, 10 * 32 + 8, false},  // centre at x 352: column 11, though the box overlaps the exit
        {10 * 32 + 8, 10 * 32 - 8, false},   // centre at y 319: row 9
    };
    for (const auto& c : cases) {
        PutPlayer(c.x, c.y, 0);
        EXPECT_EQ(OnExitTile(&Player), c.onExit) << c.x << "," << c.y;
    }
}

}  // namespace
}  // namespace stage_test
