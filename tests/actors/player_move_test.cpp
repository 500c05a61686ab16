// The player: its placement, walking from the pad, turning with B, wrapping at the world's edge, and the
// tile resolution with its corner slides and the dead stop at closed objects.
#include "support/stage_fixture.h"

namespace stage_test {
namespace {

class PlayerMove : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        grid_ = StageBytes(64, 64, 0);
    }

    // Loads the grid built so far.
    void Load() { LoadGrid(grid_); }

    // One play frame of the player with this direction held.
    static void Walk(int32_t key, uint16_t buttons = 0) {
        PadRecord pad = {};
        pad.Key = key;
        pad.Button = buttons;
        MovePlayer(&Player, &pad);
        CollidePlayer(&Player);
    }

    // A fresh open grid with one tile of `code` at (col, row), and the player at (x, y) walking one frame.
    void WalkBesideOneTile(uint8_t code, int32_t col, int32_t row, int32_t x, int32_t y, int32_t key) {
        StageBytes grid(64, 64, 0);
        grid.At(col, row) = code;
        FreeMapData(&StageMap);
        LoadGrid(grid);
        PutPlayer(x, y, 0);
        Walk(key);
    }

    StageBytes grid_{1, 1, 0};
};

TEST_F(PlayerMove, PlacementDrawsColumnThenRowUntilAFreeTile) {
    // Where the player is put for a few seeds: on an open grid the first two draws (the column, then the
    // row); with walls everywhere but rows 60 and 61, the pair drawn after as many misses as it takes.
    // Pinned from a run of the game; `after` is the generator's state once the player stands, so a draw
    // too many or too few fails.
    const struct {
        const char* what;
        bool walled;
        uint32_t seed;
        int32_t col, row;
        uint32_t after;
    } cases[] = {
        {"open grid, seed 0: draws 38 and 7719", false, 0u, 38, 39, 0x1E278E7Au},
        {"open grid, seed 1: draws 41 and 18467", false, 1u, 41, 35, 0xC823F683u},
        {"walled, seed 99", true, 99u, 1, 61, 0x877D27BDu},
        {"walled, seed 2024", true, 2024u, 51, 61, 0x847D518Eu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        grid_.FillGrid(c.walled ? 1 : 0);
        for (int32_t col = 0; col < 64; ++col) {
            grid_.At(col, 60) = 0;
            grid_.At(col, 61) = 0;
        }
        FreeMapData(&StageMap);
        Load();
        SeedRandom(c.seed);
        InitPlayer(&Player);
        EXPECT_EQ(Player.body.pos.x, (c.col * 32 + 8) * PX);
        EXPECT_EQ(Player.body.pos.y, (c.row * 32 + 16) * PX);
        EXPECT_EQ(RandState, c.after) << std::hex << RandState;
        EXPECT_EQ(Player.body.anim.number, ANIM_WALK);
        EXPECT_EQ(Player.body.anim.table, AnimTable);
        EXPECT_EQ(Player.body.facing, 0);
        EXPECT_EQ(Player.body.screenPos.x, 72 * PX) << "the camera is on the player";
        EXPECT_EQ(Player.body.screenPos.y, 80 * PX);
    }
}

TEST_F(PlayerMove, EightDirectionsAtOnePixelAFrame) {
    Load();
    const struct {
        int32_t key, dx, dy, facing;
    } cases[] = {
        {1, -46340, -46340, 5}, {2, 0, -PX, 4}, {3, 46340, -46340, 6}, {4, -PX, 0, 1}, {6, PX, 0, 2},
        {7, -46340, 46340, 9},  {8, 0, PX, 8},  {9, 46340, 46340, 10}, {5, 0, 0, 3},  // no direction: facing kept (3 is what the test left there)
        {0, 0, 0, 3},
    };
    for (const auto& c : cases) {
        PutPlayer(500, 600, 3);
        Walk(c.key);
        EXPECT_EQ(Player.body.pos.x, 500 * PX + c.dx) << "key " << c.key;
        EXPECT_EQ(Player.body.pos.y, 600 * PX + c.dy) << "key " << c.key;
        EXPECT_EQ(Player.body.facing, c.facing) << "key " << c.key;
    }
}

TEST_F(PlayerMove, ButtonBTurnsWithoutMoving) {
    Load();
    PutPlayer(500, 600, FACE_UP);
    const Actor before = Player.body;
    Walk(6, 2);
    EXPECT_EQ(Player.body.facing, FACE_RIGHT);
    EXPECT_EQ(Player.body.vx, PX);
    EXPECT_EQ(Player.body.pos.x, before.pos.x);
    EXPECT_EQ(Player.body.pos.y, before.pos.y);
    EXPECT_EQ(Player.body.screenPos.x, before.screenPos.x);
}

TEST_F(PlayerMove, LeavingTheLeftEdgeEntersOnTheRightWithoutAJumpInThePicture) {
    Load();
    PutPlayer(0, 600, FACE_LEFT);
    const Point screen = Player.body.screenPos;
    Walk(4);
    EXPECT_EQ(Player.body.pos.x, 2047 * PX);
    EXPECT_EQ(StageState.cameraX, 2047 - 72);
    EXPECT_EQ(Player.body.screenPos.x, screen.x) << "the player stays where it was on the screen";
    EXPECT_EQ(Player.body.screenPos.y, screen.y);
}

TEST_F(PlayerMove, WallAboveBothCornersHoldsThePlayerInPlace) {
    for (int32_t c = 4; c <= 7; ++c) {
        grid_.At(c, 4) = 1;
    }
    Load();
    PutPlayer(5 * 32 + 8, 5 * 32, FACE_UP);  // box top on the wall's bottom edge
    const Actor before = Player.body;
    const int32_t cameraY = StageState.cameraY;
    for (int frame = 0; frame < 3; ++frame) {
        Walk(2);
    }
    EXPECT_EQ(Player.body.pos.x, before.pos.x);
    EXPECT_EQ(Player.body.pos.y, before.pos.y);
    EXPECT_EQ(StageState.cameraY, cameraY);
    EXPECT_EQ(Player.body.screenPos.y, before.screenPos.y);
}

TEST_F(PlayerMove, UpLeftAlongALeftWallKeepsGoingUp) {
    for (int32_t r = 0; r < 64; ++r) {
        grid_.At(4, r) = 1;
    }
    Load();
    PutPlayer(5 * 32, 5 * 32 + 8, FACE_UP | FACE_LEFT);
    for (int frame = 1; frame <= 3; ++frame) {
        Walk(1);
        EXPECT_EQ(Player.body.pos.x, 5 * 32 * PX) << "stays against the wall, frame " << frame;
        EXPECT_EQ(Player.body.pos.y, (5 * 32 + 8) * PX - frame * 46340) << "frame " << frame;
    }
}

TEST_F(PlayerMove, SlidesAroundTheCornerOfAWall) {
    const struct {
        const char* what;
        int32_t wallCol, wallRow;  // one blocking tile
        int32_t x, y, key;
        int32_t wantX, wantY;  // after one frame
    } cases[] = {
        // Up with only the top-right corner in the wall: one pixel down and one left.
        {"up, top-right blocked", 6, 4, 6 * 32 - 10, 5 * 32, 2, 6 * 32 - 11, 5 * 32},
        // Up with only the top-left corner blocked: down and right.
        {"up, top-left blocked", 4, 4, 5 * 32 - 5, 5 * 32, 2, 5 * 32 - 4, 5 * 32},
        // Right with only the bottom-right corner blocked: back left and one pixel up.
        {"right, bottom-right blocked", 6, 6, 6 * 32 - 16, 6 * 32 - 10, 6, 6 * 32 - 16, 6 * 32 - 11},
        // Down with only the bottom-left corner blocked: back up and one pixel right.
        {"down, bottom-left blocked", 4, 6, 5 * 32 - 5, 6 * 32 - 16, 8, 5 * 32 - 4, 6 * 32 - 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WalkBesideOneTile(1, c.wallCol, c.wallRow, c.x, c.y, c.key);
        EXPECT_EQ(Player.body.pos.x, c.wantX * PX);
        EXPECT_EQ(Player.body.pos.y, c.wantY * PX);
    }
}

TEST_F(PlayerMove, ClosedObjectsStopThePlayerDeadWithoutSliding) {
    const struct {
        const char* what;
        int32_t col, row;
        int32_t x, y, key;
    } cases[] = {
        {"right, top corner only", 6, 4, 6 * 32 - 16, 5 * 32 - 10, 6},
        {"up, top-right corner only", 6, 4, 6 * 32 - 10, 5 * 32, 2},
        {"down, bottom-right corner only", 6, 6, 6 * 32 - 10, 6 * 32 - 16, 8},
        {"up-left, left corners", 4, 5, 5 * 32, 5 * 32 + 8, 1},
        {"left, both left corners", 4, 5, 5 * 32, 5 * 32 + 8, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WalkBesideOneTile(TILE_CLOSED, c.col, c.row, c.x, c.y, c.key);
        EXPECT_EQ(Player.body.pos.x, c.x * PX);
        EXPECT_EQ(Player.body.pos.y, c.y * PX);
    }
}

}  // namespace
}  // namespace stage_test
