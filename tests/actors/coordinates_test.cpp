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
        {-1 * PX, 64, 2047 * PX}, {-PX / 2, 64, 2047 * PX + PX / 2},  {2048 * PX, 64, 0},
        {2048 * PX + 5, 64, 5},   {1000 * PX, 16, (1000 - 512) * PX}, {-1, 512, (512 << 21) - 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WrapCoord(c.value, c.tiles), c.wrapped) << c.value << " in " << c.tiles << " tiles";
    }
}

TEST_F(Coordinates, BoxCornersFromThePositionOrTheCentreWrapAtTheRightEdge) {
    // In whole pixels on a 2048-pixel world. From the position the box is 15 wide and high; from the
    // centre its corners are 14 apart. Either way a corner past the right edge reads column zero.
    const struct {
        const char* what;
        bool fromCentre;
        int32_t x, y;  // the position, or the centre
        int32_t posX, posY, rightX, bottomY, centreX, centreY;
    } cases[] = {
        {"position straddling the right edge", false, 2040, 100, 2040, 100, 7, 115, 2047, 107},
        {"centre just past the left edge", true, 3, 500, 2044, 493, 10, 507, 3, 500},
    };
    LoadGrid(StageBytes(64, 64, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Actor a = {};
        if (c.fromCentre) {
            a.centre = {c.x * PX, c.y * PX};
            SetBoxFromCentre(&a);
        } else {
            a.pos = {c.x * PX, c.y * PX};
            SetBoxFromPosition(&a);
        }
        EXPECT_EQ(a.pos.x, c.posX * PX);
        EXPECT_EQ(a.pos.y, c.posY * PX);
        EXPECT_EQ(a.topRight.x, c.rightX * PX);
        EXPECT_EQ(a.topRight.y, c.posY * PX);
        EXPECT_EQ(a.bottomLeft.x, c.posX * PX);
        EXPECT_EQ(a.bottomLeft.y, c.bottomY * PX);
        EXPECT_EQ(a.bottomRight.x, c.rightX * PX);
        EXPECT_EQ(a.bottomRight.y, c.bottomY * PX);
        EXPECT_EQ(a.centre.x, c.centreX * PX);
        EXPECT_EQ(a.centre.y, c.centreY * PX);
    }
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
        {400, 0, 100, 10, 212, 10},   // view runs past the right end: the world's start follows it
        {400, 0, 136, 10, -264, 10},  // not below 136 pixels: no mapping
        {376, 0, 100, 10, -276, 10},  // 376 is not beyond 512 - 136
        {10, 0, 500, 10, 490, 10},    // near the left end nothing is mapped back
        {0, 2000, 5, 20, 5, 68},      // the same rule downwards (2048 - 144)
        {0, 1904, 5, 20, 5, -1884},
    };
    for (const auto& c : cases) {
        StageState.cameraX = c.cameraX;
        StageState.cameraY = c.cameraY;
        Actor a = {};
        a.pos = {c.x * PX, c.y * PX};
        UpdateScreenPoints(&a);
        SCOPED_TRACE(testing::Message() << "camera " << c.cameraX << "," << c.cameraY << " at " << c.x << "," << c.y);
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
