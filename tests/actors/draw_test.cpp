// Drawing the game screen into the back buffer from sheets whose cells are filled with known indices: the
// tiles under the camera, the player's cell and row, the enemies' culling and blending, the counters.
#include "support/stage_fixture.h"

namespace stage_test {
namespace {

// Pixels still holding this index were not painted. The sprite checks expect 6, 8, 20, 22, 51 and
// 55, and the tile, label and digit checks 100 or more, so none of them can be met by an untouched
// pixel.
constexpr uint8_t BACKGROUND = 7;

class Drawing : public StageTest {
protected:
    // The display starts before any sheet is made, and the back buffer is filled last, so each
    // test begins on an even background.
    void SetUp() override {
        StageTest::SetUp();
        StartDisplay();
        // Map chips: code c is index 100 + c.
        MakeSheet(SLOT_MAPCHIP, 8, 2, 0, [](int col, int row) { return uint8_t(100 + row * 8 + col); });
        // Player cells: column c, row r is index 1 + r * 6 + c.
        MakeSheet(SLOT_CHARA, 6, 4, 1, [](int col, int row) { return uint8_t(1 + row * 6 + col); });
        // Enemy cells: index 30 + r * 12 + c.
        MakeSheet(SLOT_ENEMY, 12, 4, 1, [](int col, int row) { return uint8_t(30 + row * 12 + col); });
        MakeAccessorySheet();
        // A blend table that shows the sprite's own index.
        for (int d = 0; d < 256; ++d) {
            for (int s = 0; s < 256; ++s) {
                // The low byte of the table index is the sprite's pixel, the high byte the one
                // beneath. Since the result ignores d, a blended sprite can be checked by its
                // plain cell index.
                HalfBlendTable[d << 8 | s] = uint8_t(s);
            }
        }
        DDFillRect(&BackBuffer, 0, 0, 320, 240, BACKGROUND);
    }

    // Each 32x32 cell gets one flat index, so a single sampled pixel tells which cell was drawn. A
    // failed ASSERT_TRUE leaves only this helper, not SetUp, and the remaining sheets are still
    // made.
    template <typename IndexOf>
    static void MakeSheet(int slot, int cols, int rows, int32_t key, IndexOf indexOf) {
        GfxSurface* sheet = &BitmapSurfaces[slot];
        ASSERT_TRUE(DDCreateSurface(sheet, cols * 32, rows * 32, key, 1));
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                DDFillRect(sheet, c * 32, r * 32, 32, 32, indexOf(c, r));
            }
        }
    }

    // Stage label 200, stage digits 210 + d, lives label 201, lives digits 220 + d.
    static void MakeAccessorySheet() {
        GfxSurface* sheet = &BitmapSurfaces[SLOT_ACCESSORY];
        // The width is the stage row's: a 64 pixel label and ten digits of 16 make 224. The lives
        // row below it ends earlier, at 32 + 160 = 192.
        ASSERT_TRUE(DDCreateSurface(sheet, 224, 32, 1, 1));
        DDFillRect(sheet, 0, 0, 64, 16, 200);
        DDFillRect(sheet, 0, 16, 32, 16, 201);
        for (int d = 0; d < 10; ++d) {
            DDFillRect(sheet, 64 + 16 * d, 0, 16, 16, uint8_t(210 + d));
            DDFillRect(sheet, 32 + 16 * d, 16, 16, 16, uint8_t(220 + d));
        }
    }

    static uint8_t Screen(int32_t x, int32_t y) { return Pixel(&BackBuffer, x, y); }

    // A grid whose tile codes are their column number (mod 16), 8 columns wide here or 32.
    static void ColumnGrid(int32_t width, int32_t height) {
        StageBytes grid(width, height, 0);
        for (int32_t r = 0; r < height; ++r) {
            for (int32_t c = 0; c < width; ++c) {
                // The remainder keeps the codes within the 16 chips of the 8 by 2 map sheet.
                grid.At(c, r) = uint8_t(c % 16);
            }
        }
        LoadGrid(grid);
    }
};

// The view starts at (80, 40) on the screen. Camera x 37 is 32 + 5, so column 1 starts 5 pixels
// left of the view at 75, and six columns of 32 end before 75 + 192 = 267.
TEST_F(Drawing, TilesAreShiftedByTheCameraInsideTheirFirstTile) {
    ColumnGrid(32, 32);
    StageState.cameraX = 37;  // column 1, 5 pixels in
    StageState.cameraY = 0;
    DrawMap();
    EXPECT_EQ(Screen(74, 50), BACKGROUND);
    EXPECT_EQ(Screen(75, 50), 100 + 1) << "the first column drawn is column 1, at x 75";
    EXPECT_EQ(Screen(106, 50), 100 + 1);
    EXPECT_EQ(Screen(107, 50), 100 + 2);
    EXPECT_EQ(Screen(266, 50), 100 + 6) << "the sixth column ends at x 267";
    EXPECT_EQ(Screen(267, 50), BACKGROUND);
    EXPECT_EQ(Screen(100, 39), BACKGROUND);
    EXPECT_EQ(Screen(100, 231), 100 + 1) << "six rows from y 40";
    EXPECT_EQ(Screen(100, 232), BACKGROUND);
}

TEST_F(Drawing, NarrowMapWrapsUnderTheView) {
    ColumnGrid(8, 64);         // 256 pixels wide
    StageState.cameraX = 200;  // column 6, 8 pixels in
    StageState.cameraY = 40;
    DrawMap();
    // Slot i shows column (6 + i) % 8, so the third slot is back at column 0. The samples lie 16
    // pixels into each tile, whose left edge is at 72 + 32 * i.
    const uint8_t want[6] = {6, 7, 0, 1, 2, 3};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Screen(80 + 32 * i - 8 + 16, 100), 100 + want[i]) << "column slot " << i;
    }
}

// The tens cell covers x 80 to 95 and the units cell 96 to 111, both from y 56, and each is
// sampled at its middle. Stage 123 keeps only its last two digits, 23, while stage 10 still shows
// its zero.
TEST_F(Drawing, StageNumberShowsAtMostTwoDigitsWithoutALeadingZero) {
    const struct {
        int32_t stage;
        int tens;  // -1: nothing at (80, 56)
        int units;
    } cases[] = {{7, -1, 7}, {10, 1, 0}, {123, 2, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        // Without this fill a digit left by the case before could pass for one just drawn.
        DDFillRect(&BackBuffer, 0, 0, 320, 240, BACKGROUND);
        StageNo = c.stage;
        DrawStageNumber();
        EXPECT_EQ(Screen(80, 40), 200);
        EXPECT_EQ(Screen(143, 55), 200);
        EXPECT_EQ(Screen(88, 64), c.tens < 0 ? BACKGROUND : 210 + c.tens);
        EXPECT_EQ(Screen(104, 64), 210 + c.units);
        EXPECT_EQ(Screen(112, 64), BACKGROUND);
    }
}

// The buffer is not refilled between the two rounds, so the 0 has to paint over the 2. Opposite
// corners of label and digit are sampled to pin both place and size.
TEST_F(Drawing, LivesShowTheirDigit) {
    for (int32_t lives : {2, 0}) {
        Lives = lives;
        DrawLives();
        EXPECT_EQ(Screen(192, 40), 201);
        EXPECT_EQ(Screen(223, 55), 201);
        EXPECT_EQ(Screen(224, 40), 220 + lives);
        EXPECT_EQ(Screen(239, 55), 220 + lives);
    }
}

TEST_F(Drawing, PlayerShowsItsCellInItsFacingRowAndEndsTheActionOnTime) {
    LoadGrid(StageBytes(64, 64, 0));
    // The sprite's corner lies 8 pixels left of and 16 above the box: 80 + 72 - 8 = 144 and 40 +
    // 80 - 16 = 104.
    PutPlayer(500, 500, 0);  // screen point (72, 80): sprite at (144, 104)
    DrawPlayer(&Player);
    EXPECT_EQ(Screen(144, 104), 1 + 1 * 6 + 1) << "facing 0 shows row 1, walking cell 1";
    EXPECT_EQ(Screen(175, 135), 1 + 1 * 6 + 1);
    EXPECT_EQ(Screen(176, 104), BACKGROUND);

    Player.body.facing = FACE_UP | FACE_RIGHT;
    SetAnim(&Player.body.anim, ANIM_ACTION);
    for (int frame = 1; frame <= 29; ++frame) {
        DrawPlayer(&Player);
        ASSERT_EQ(Screen(150, 110), 1 + 3 * 6 + 3) << "action cell in the up row, frame " << frame;
    }
    // The draw that ends the action already shows the walk and counts as its first frame, hence
    // tick 1 below.
    DrawPlayer(&Player);
    EXPECT_EQ(Screen(150, 110), 1 + 3 * 6 + 1) << "the 30th frame walks again";
    EXPECT_EQ(Player.body.anim.number, ANIM_WALK);
    EXPECT_EQ(Player.body.anim.tick, 1);
}

TEST_F(Drawing, EndOfTheDeathAnimationDrawsNoPlayer) {
    LoadGrid(StageBytes(64, 64, 0));
    PutPlayer(500, 500, FACE_DOWN);
    SetAnim(&Player.body.anim, ANIM_DEATH);
    // These are 119 draws, and the last of them still shows the death cell, column 5. The 120th
    // draws nothing.
    for (int frame = 1; frame < 120; ++frame) {
        DrawPlayer(&Player);
    }
    EXPECT_EQ(Screen(150, 110), 1 + 0 * 6 + 5);
    // The sprite of the 119th draw has to go first, or it would look as if the 120th had drawn it.
    DDFillRect(&BackBuffer, 0, 0, 320, 240, BACKGROUND);
    DrawPlayer(&Player);
    EXPECT_EQ(AnimCell(&Player.body.anim), ANIM_END);
    EXPECT_EQ(Screen(150, 110), BACKGROUND);
}

// A sprite is 32 pixels wide and high, so at -31 one column or row still reaches into the view and
// at -32 none does. The tick shows that a culled enemy's animation stands still too.
TEST_F(Drawing, EnemiesReachingIntoTheViewAreDrawnAndAnimatedOthersNeither) {
    LoadGrid(StageBytes(64, 64, 0));
    EmptyEnemyList();
    const struct {
        const char* what;
        int32_t ex, ey;  // sprite corner relative to the view
        bool drawn;
    } cases[] = {
        {"31 pixels left", -31, 40, true},   {"32 pixels left", -32, 40, false}, {"31 pixels above", 40, -31, true},
        {"32 pixels above", 40, -32, false}, {"last column", 159, 40, true},     {"right of the view", 160, 40, false},
        {"last row", 40, 159, true},         {"below the view", 40, 160, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreeEnemyList(&EnemyList);
        EmptyEnemyList();
        Enemy e = {};
        e.actor.screenPos = {(c.ex + 8) * PX, (c.ey + 16) * PX};
        ASSERT_TRUE(AddEnemy(&EnemyList, &e));
        Enemy& enemy = EnemyList.head->next->enemy;
        // The look is set on the enemy in the list, because that is the one DrawEnemies reads, not
        // the local template.
        enemy.appearance = 2;
        DDFillRect(&BackBuffer, 0, 0, 320, 240, BACKGROUND);
        const std::vector<uint8_t> before = Pixels(&BackBuffer);

        DrawEnemies(&EnemyList);
        EXPECT_EQ(enemy.actor.anim.tick, c.drawn ? 1 : 0);
        if (c.drawn) {
            // Row 1 (never turned), cell 1 of the third look: column 9.
            const int32_t x = std::max(c.ex + 80, 0);
            const int32_t y = std::max(c.ey + 40, 0);
            EXPECT_EQ(Screen(x, y), 30 + 1 * 12 + 9);
        } else {
            EXPECT_EQ(Pixels(&BackBuffer), before);
        }
    }
}

// The table would give the sprite's index over black as well, so the 0 that remains at x 125 shows
// that black pixels are left out before any blending. The sprite covers x 120 to 151, half of it
// over black.
TEST_F(Drawing, EnemiesBlendOnlyOverNonBlack) {
    LoadGrid(StageBytes(64, 64, 0));
    EmptyEnemyList();
    Enemy e = {};
    e.actor.facing = FACE_RIGHT;
    e.actor.screenPos = {(40 + 8) * PX, (40 + 16) * PX};
    ASSERT_TRUE(AddEnemy(&EnemyList, &e));
    EnemyList.head->next->enemy.appearance = 0;
    DDFillRect(&BackBuffer, 120, 80, 16, 32, 0);  // the left half of the sprite's place is black
    DrawEnemies(&EnemyList);
    EXPECT_EQ(Screen(125, 90), 0) << "black stays black";
    EXPECT_EQ(Screen(140, 90), 30 + 2 * 12 + 1) << "right row, cell 1";
}

}  // namespace
}  // namespace stage_test
