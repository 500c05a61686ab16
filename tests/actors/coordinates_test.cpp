// World coordinates that wrap, the box points, the camera, the mapping onto the play view with its
// one-direction wrap, and the overlap test.
#include "support/stage_fixture.h"

namespace stage_test {
namespace {

using Coordinates = StageTest;

TEST_F(Coordinates, CoordinatesWrapAtTheWorldsEdge) {
    const struct {
        int32_t value;
        int32_t tiles;
        int32_t wrapped;
    } cases[] = {
        {-1 * PX, 64, 2047 * PX},
        {-PX / 2, 64, 2047 * PX + PX / 2},
        {2048 * PX, 64, 0},
        {2048 * PX + 5, 64, 5},
        {1000 * PX, 16, (1000 - 512) * PX},
        {-1, 512, (512 << 21) - 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WrapCoord(c.value, c.tiles), c.wrapped) << c.value << " in " << c.tiles << " tiles";
    }
}

TEST_F(Coordinates, BoxStraddlingTheRightEdgeReadsColumnZero) {
    LoadGrid(StageBytes(64, 64, 0));
    Actor a = {};
    a.pos = {2040 * PX, 100 * PX};
    SetBoxFromPosition(&a);
    EXPECT_EQ(a.topRight.x, 7 * PX);
    EXPECT_EQ(a.topRight.y, 100 * PX);
    EXPECT_EQ(a.bottomLeft.x, 2040 * PX);
    EXPECT_EQ(a.bottomLeft.y, 115 * PX);
    EXPECT_EQ(a.bottomRight.x, 7 * PX);
    EXPECT_EQ(a.bottomRight.y, 115 * PX);
    EXPECT_EQ(a.centre.x, 2047 * PX);
    EXPECT_EQ(a.centre.y, 107 * PX);
    EXPECT_EQ(a.topRight.x >> 21, 0);
    EXPECT_EQ(a.pos.x, 2040 * PX) << "the position itself is not touched";
}

TEST_F(Coordinates, BoxFromCentreHasCornersFourteenApartAndWraps) {
    LoadGrid(StageBytes(64, 64, 0));
    Actor a = {};
    a.centre = {3 * PX, 500 * PX};
    SetBoxFromCentre(&a);
    EXPECT_EQ(a.pos.x, 2044 * PX);
    EXPECT_EQ(a.pos.y, 493 * PX);
    EXPECT_EQ(a.topRight.x, 10 * PX);
    EXPECT_EQ(a.topRight.y, 493 * PX);
    EXPECT_EQ(a.bottomLeft.x, 2044 * PX);
    EXPECT_EQ(a.bottomLeft.y, 507 * PX);
    EXPECT_EQ(a.bottomRight.x, 10 * PX);
    EXPECT_EQ(a.bottomRight.y, 507 * PX);
}

TEST_F(Coordinates, CameraPutsTheBoxAt72By80AndWraps) {
    LoadGrid(StageBytes(16, 64, 0));  // 512 by 2048 pixels
    const struct {
        int32_t x, y, cameraX, cameraY;
    } cases[] = {
        {100, 1000, 28, 920},
        {30, 50, 512 - 42, 2048 - 30},
        {72, 80, 0, 0},
    };
    for (const auto& c : cases) {
        Actor a = {};
        a.pos = {c.x * PX + PX / 2, c.y * PX};
        UpdateCamera(&a);
        EXPECT_EQ(StageState.cameraX, c.cameraX) << "x " << c.x;
        EXPECT_EQ(StageState.cameraY, c.cameraY) << "y " << c.y;
    }
}

TEST_F(Coordinates, ScreenPointsMapTheWrapOnlyPastTheFarEdge) {
    LoadGrid(StageBytes(16, 64, 0));  // 512 by 2048 pixels
    const struct {
        int32_t cameraX, cameraY, x, y, screenX, screenY;
    } cases[] = {
        {400, 0, 100, 10, 212, 10},       // view runs past the right end: the world's start follows it
        {400, 0, 136, 10, -264, 10},      // not below 136 pixels: no mapping
        {376, 0, 100, 10, -276, 10},      // 376 is not beyond 512 - 136
        {10, 0, 500, 10, 490, 10},        // near the left end nothing is mapped back
        {0, 2000, 5, 20, 5, 68},          // the same rule downwards (2048 - 144)
        {0, 1904, 5, 20, 5, -1884},
    };
    for (const auto& c : cases) {
        StageState.cameraX = c.cameraX;
        StageState.cameraY = c.cameraY;
        Actor a = {};
        a.pos = {c.x * PX, c.y * PX};
        UpdateScreenPoints(&a);
        SCOPED_TRACE(testing::Message() << "camera " << c.cameraX << "," << c.cameraY << " at " << c.x << ","
                                        << c.y);
        EXPECT_EQ(a.screenPos.x, c.screenX * PX);
        EXPECT_EQ(a.screenPos.y, c.screenY * PX);
        EXPECT_EQ(a.screenTopRight.x, (c.screenX + 15) * PX);
        EXPECT_EQ(a.screenTopRight.y, c.screenY * PX);
        EXPECT_EQ(a.screenBottomLeft.y, (c.screenY + 15) * PX);
        EXPECT_EQ(a.screenBottomRight.x, (c.screenX + 15) * PX);
        EXPECT_EQ(a.screenCentre.x, (c.screenX + 7) * PX);
        EXPECT_EQ(a.screenCentre.y, (c.screenY + 7) * PX);
    }
}

// An actor whose screen box starts at (x, y) in 16.16 units.
Actor ScreenBox(int32_t x, int32_t y) {
    Actor a = {};
    a.screenPos = {x, y};
    a.screenTopRight = {x + 15 * PX, y};
    a.screenBottomLeft = {x, y + 15 * PX};
    a.screenBottomRight = {x + 15 * PX, y + 15 * PX};
    return a;
}

TEST_F(Coordinates, TouchingEdgesOverlapAndOneUnitApartDoesNot) {
    const Actor a = ScreenBox(100 * PX, 100 * PX);
    const struct {
        const char* where;
        int32_t x, y;
        bool overlap;
    } cases[] = {
        {"same place", 100 * PX, 100 * PX, true},
        {"right edge on left edge", 115 * PX, 100 * PX, true},
        {"one unit right of it", 115 * PX + 1, 100 * PX, false},
        {"left edge on right edge", 85 * PX, 100 * PX, true},
        {"one unit left of it", 85 * PX - 1, 100 * PX, false},
        {"bottom edge on top edge", 100 * PX, 115 * PX, true},
        {"one unit below", 100 * PX, 115 * PX + 1, false},
        {"top edge on bottom edge", 100 * PX, 85 * PX, true},
        {"one unit above", 100 * PX, 85 * PX - 1, false},
        {"corners touching", 115 * PX, 115 * PX, true},
    };
    for (const auto& c : cases) {
        const Actor b = ScreenBox(c.x, c.y);
        EXPECT_EQ(BoxesOverlap(&a, &b), c.overlap) << c.where;
        EXPECT_EQ(BoxesOverlap(&b, &a), c.overlap) << c.where << ", the other way";
    }
}

}  // namespace
}  // namespace stage_test
