// The enemies: how many a stage starts with and where, what each one draws at birth and in which order,
// the list and its release, steering across the wrap, the behaviours, waiting, and the catch.
#include <cmath>

#include "support/stage_fixture.h"

namespace stage_test {
namespace {

// The fixture's name differs from the Enemies() helper that the tests call: a class named Enemies
// would hide that function inside its own tests. The aliases below give the groups their own names
// in the test report while sharing these helpers.
class Enemies_ : public StageTest {
protected:
    // A chaser that sees far, at these whole pixels, not waiting.
    static Enemy Chaser(int32_t x, int32_t y, int32_t speed) {
        // Zeroing leaves wait, counter, facing and target at 0, which the wandering and stalking
        // tests count on. The screen points are valid only for the camera as it stands at this
        // call.
        Enemy e = {};
        e.actor.anim.table = AnimTable;
        e.actor.pos = {x * PX, y * PX};
        SetBoxFromPosition(&e.actor);
        UpdateScreenPoints(&e.actor);
        e.speed = speed;
        e.range = 128;
        e.behaviour = BEHAVIOUR_CHASER;
        return e;
    }

    // An open 64x64 grid, the player at (x, y) and `e` alone in the list; answers the listed enemy.
    Enemy& AloneWithThePlayer(int32_t x, int32_t y, const Enemy& e) {
        LoadGrid(StageBytes(64, 64, 0));
        EmptyEnemyList();
        PutPlayer(x, y);
        Enemy copy = e;
        EXPECT_TRUE(AddEnemy(&EnemyList, &copy));
        return EnemyList.head->next->enemy;
    }
};

using EnemyCount = Enemies_;
using EnemyBirth = Enemies_;
using Steering = Enemies_;
using EnemyStep = Enemies_;

// On a 64x64 grid two more stages add 20 enemies. Half the width gives 33 and not 25, so the count
// does not simply follow the area.
TEST_F(EnemyCount, GrowsWithTheStagesSizeAndNumber) {
    const struct { int32_t width, height, stage, count; } cases[] = {{64, 64, 1, 50}, {64, 64, 3, 70}, {32, 64, 1, 33}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " stage " << c.stage);
        FreeMapData(&StageMap);
        // InitEnemy refuses a list that is already set up, so the one from the case before must be
        // released.
        FreeEnemyList(&EnemyList);
        LoadGrid(StageBytes(c.width, c.height, 0));
        StageNo = c.stage;
        PutPlayer(500, 500);
        ASSERT_TRUE(InitEnemy(&EnemyList));
        EXPECT_EQ(EnemyList.count, c.count);
        EXPECT_EQ(Enemies().size(), size_t(c.count));
    }
}

TEST_F(EnemyCount, StartingEnemiesKeepAwayFromThePlayer) {
    LoadGrid(StageBytes(64, 64, 0));
    StageNo = 5;
    PutPlayer(1000, 1000);
    SeedRandom(31337);
    ASSERT_TRUE(InitEnemy(&EnemyList));
    const Actor& body = Player.body;
    for (const Enemy* e : Enemies()) {
        const Actor& a = e->actor;
        // Being more than 320 pixels away on one axis is enough. The player's box spans x 72 to 87
        // on the screen, so an enemy is clear when its right edge is left of -248 or its left edge
        // is right of 407.
        const bool clear =
            a.screenTopRight.x < body.screenPos.x - 320 * PX || a.screenPos.x > body.screenTopRight.x + 320 * PX ||
            a.screenBottomLeft.y < body.screenPos.y - 320 * PX || a.screenPos.y > body.screenBottomLeft.y + 320 * PX;
        ASSERT_TRUE(clear) << "enemy at " << (a.pos.x >> 16) << "," << (a.pos.y >> 16);
        EXPECT_EQ(a.pos.x % PX, 0) << "whole pixels";
        EXPECT_EQ(e->wait, 0);
        EXPECT_EQ(a.facing, 0);
    }
}

// One draw added, dropped or moved shifts the numbers that follow it, so a change in order shows
// up here. As an example of the sight rule, the first enemy's x 504 is -424 on the screen; its
// right edge at -409 is left of the limit of -248.
TEST_F(EnemyBirth, PositionsThenLooksBehaviourRangeAndSpeedAreDrawnInOrder) {
    LoadGrid(StageBytes(64, 64, 0));
    StageNo = 1;
    PutPlayer(1000, 1000);  // camera at (928, 920)
    const uint32_t seed = 2024;
    SeedRandom(seed);
    ASSERT_TRUE(InitEnemy(&EnemyList));

    // The first three enemies of seed 2024, pinned from a run of the game: a position drawn (x first)
    // until clear of the player's sight, then the looks, the behaviour, the range (32 to 128) and the speed
    // (in 16.16, within its behaviour's span).
    const struct {
        int32_t x, y;
        int32_t appearance, behaviour, range, speed;
    } expected[] = {
        {504, 446, 1, BEHAVIOUR_STALKER, 50, 75517},
        {126, 1625, 0, BEHAVIOUR_STALKER, 77, 64822},
        {2035, 1149, 0, BEHAVIOUR_CHASER, 52, 28953},
    };
    const std::vector<const Enemy*> enemies = Enemies();
    // Fatal, because the loop indexes three entries.
    ASSERT_GE(enemies.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const Enemy& e = *enemies[i];
        SCOPED_TRACE(testing::Message() << "enemy " << i);
        EXPECT_EQ(e.actor.pos.x, expected[i].x * PX);
        EXPECT_EQ(e.actor.pos.y, expected[i].y * PX);
        EXPECT_EQ(e.appearance, expected[i].appearance);
        EXPECT_EQ(e.behaviour, expected[i].behaviour);
        EXPECT_EQ(e.range, expected[i].range);
        EXPECT_EQ(e.speed, expected[i].speed);
        EXPECT_EQ(e.actor.anim.number, ANIM_WALK);
        EXPECT_EQ(e.actor.anim.table, AnimTable);
    }
}

// New nodes go in just before the tail sentinel, so walking from the head meets the enemies in the
// order they were added. Both directions of the links are checked, and the count leaves out the
// two sentinels.
TEST_F(EnemyBirth, AddEnemyKeepsTheTemplateAndLinksBeforeTheTail) {
    LoadGrid(StageBytes(64, 64, 0));
    EmptyEnemyList();
    Enemy first = Chaser(10, 20, 0);
    first.wait = 100;
    Enemy second = Chaser(30, 40, 0);
    ASSERT_TRUE(AddEnemy(&EnemyList, &first));
    ASSERT_TRUE(AddEnemy(&EnemyList, &second));
    EXPECT_EQ(EnemyList.count, 2);
    EnemyNode* a = EnemyList.head->next;
    EnemyNode* b = a->next;
    EXPECT_EQ(b->next, EnemyList.tail);
    EXPECT_EQ(EnemyList.tail->prev, b);
    EXPECT_EQ(b->prev, a);
    EXPECT_EQ(a->prev, EnemyList.head);
    EXPECT_EQ(a->enemy.actor.pos.x, 10 * PX);
    EXPECT_EQ(a->enemy.wait, 100);
    EXPECT_EQ(b->enemy.actor.pos.y, 40 * PX);
    EXPECT_EQ(b->enemy.wait, 0);
}

TEST_F(EnemyBirth, ListFailuresLeaveNothingLinked) {
    LoadGrid(StageBytes(64, 64, 0));
    PutPlayer(500, 500);
    EmptyEnemyList();
    EXPECT_FALSE(InitEnemy(&EnemyList)) << "the list is already set up";

    const Enemy e = Chaser(10, 10, 0);
    // The very next allocation fails, which is the new node's. The sentinels must then still point
    // at each other.
    HeadlessFailAt(FAULT_MEM_ALLOC, 1);
    EXPECT_FALSE(AddEnemy(&EnemyList, &e));
    EXPECT_EQ(EnemyList.count, 0);
    EXPECT_EQ(EnemyList.head->next, EnemyList.tail);

    FreeEnemyList(&EnemyList);
    EXPECT_EQ(EnemyList.head, nullptr);
    EXPECT_EQ(EnemyList.tail, nullptr);
    EXPECT_EQ(EnemyList.cursor, nullptr);
    EXPECT_EQ(EnemyList.count, 0);

    // No memory for the tail sentinel, then for the third enemy: false, and the list still frees.
    for (int failing : {2, 5}) {
        HeadlessReset();
        HeadlessFailAt(FAULT_MEM_ALLOC, failing);
        EXPECT_FALSE(InitEnemy(&EnemyList)) << failing;
        EXPECT_EQ(EnemyList.count, failing == 5 ? 2 : 0);
        FreeEnemyList(&EnemyList);
        EXPECT_EQ(EnemyList.head, nullptr);
    }
}

// The world is 512 pixels wide, so a horizontal distance over 256 is shorter the other way. From x
// 10 to 500 is 490 pixels directly but 22 across the left edge. The result wraps as well: one step
// right from 511 lands on 0.
TEST_F(Steering, TakesTheShortWayAroundTheWorld) {
    LoadGrid(StageBytes(16, 64, 0));  // 512 pixels wide, 2048 high
    const struct {
        const char* what;
        int32_t px, py, tx, ty, speed;
        int32_t wantX, wantY, facing;
    } cases[] = {
        {"across the left edge", 10 * PX, 100 * PX, 500 * PX, 100 * PX, PX, 9 * PX, 100 * PX, FACE_LEFT},
        {"a half-world tie keeps the direct way", 0, 100 * PX, 256 * PX, 100 * PX, PX, PX, 100 * PX, FACE_RIGHT},
        {"across the top edge", 100 * PX, 5 * PX, 100 * PX, 2040 * PX, PX, 100 * PX, 4 * PX, FACE_UP},
        {"from the right edge to the left", 511 * PX, 100 * PX, 2 * PX, 100 * PX, PX, 0, 100 * PX, FACE_RIGHT},
        // 45 degrees up-left: d = 14, so each axis steps 655360 / 14 = 46811; |uy| = |ux| faces up.
        {"straight up-left", 100 * PX, 100 * PX, 90 * PX, 90 * PX, PX, 100 * PX - 46811, 100 * PX - 46811, FACE_UP},
        // A fast enemy: the product of step and speed needs 64 bits.
        {"fast, to the right", 100 * PX, 100 * PX, 200 * PX, 100 * PX, 111000, 100 * PX + 111000, 100 * PX, FACE_RIGHT},
        {"less than a pixel to the left", 100 * PX, 100 * PX, 100 * PX - PX / 2, 100 * PX, PX, 100 * PX - PX / 2,
         100 * PX, FACE_LEFT},
        {"downwards", 100 * PX, 100 * PX, 100 * PX, 300 * PX, PX / 2, 100 * PX, 100 * PX + PX / 2, FACE_DOWN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t x = c.px;
        int32_t y = c.py;
        int32_t facing = 0;
        MoveToward(&x, &y, c.tx, c.ty, c.speed, &facing);
        EXPECT_EQ(x, c.wantX);
        EXPECT_EQ(y, c.wantY);
        EXPECT_EQ(facing, c.facing);
    }
}

// The rule is not the same on both sides: half a pixel to the left is still followed in the test
// above, but anything under a whole pixel to the right or below is not. Position and facing then
// both keep their values.
TEST_F(Steering, TargetWithinOnePixelRightAndBelowIsNotFollowed) {
    LoadGrid(StageBytes(16, 64, 0));
    int32_t x = 100 * PX;
    int32_t y = 100 * PX;
    int32_t facing = FACE_LEFT;
    MoveToward(&x, &y, 100 * PX + PX - 1, 100 * PX + PX / 2, PX, &facing);
    EXPECT_EQ(x, 100 * PX);
    EXPECT_EQ(y, 100 * PX);
    EXPECT_EQ(facing, FACE_LEFT);
}

TEST_F(EnemyStep, ReleasedEnemyWaitsAHundredFramesYetCatches) {
    Enemy e = Chaser(520, 500, PX);
    e.wait = 100;
    Enemy& enemy = AloneWithThePlayer(500, 500, e);
    // Behaviour, speed and range are set again on the listed enemy, so the steps below do not
    // depend on what AddEnemy put there.
    enemy.behaviour = BEHAVIOUR_CHASER;
    enemy.speed = PX;
    enemy.range = 64;

    // The player's box ends at x 515 and the enemy's starts at 520, so they do not touch yet.
    EXPECT_FALSE(EnemyTouchesPlayer(&EnemyList));
    for (int frame = 1; frame <= 100; ++frame) {
        UpdateEnemies(&EnemyList);
        ASSERT_EQ(enemy.actor.pos.x, 520 * PX) << "frame " << frame;
    }
    EXPECT_EQ(enemy.wait, 0);
    UpdateEnemies(&EnemyList);
    EXPECT_EQ(enemy.actor.pos.x, 519 * PX) << "the 101st frame takes a step toward the player";
    EXPECT_EQ(enemy.actor.facing, FACE_LEFT);

    // A waiting enemy right on the player catches it.
    Enemy onPlayer = Chaser(505, 505, PX);
    onPlayer.wait = 100;
    ASSERT_TRUE(AddEnemy(&EnemyList, &onPlayer));
    EXPECT_TRUE(EnemyTouchesPlayer(&EnemyList));
}

TEST_F(EnemyStep, WaitingEnemyFollowsTheCameraOnScreen) {
    Enemy e = Chaser(600, 500, PX);
    e.wait = 5;
    const Enemy& listed = AloneWithThePlayer(500, 500, e);
    // The camera goes from x 428 to 438, so the enemy's screen x has to fall from 172 to 162
    // although its world position stays put. Without that update it would be drawn at its old
    // place.
    PutPlayer(510, 500);  // the camera moves 10 pixels right
    UpdateEnemies(&EnemyList);
    EXPECT_EQ(listed.actor.screenPos.x, (600 - 438) * PX);
}

TEST_F(EnemyStep, SightRangeReachesExactlyRangePixels) {
    LoadGrid(StageBytes(64, 64, 0));
    PutPlayer(500, 500);
    const struct {
        int32_t gap;  // from the enemy's right edge to the player's left edge, 16.16
        bool inRange;
    } cases[] = {{40 * PX, true}, {40 * PX + 1, false}};
    for (const auto& c : cases) {
        Enemy e = {};
        e.range = 40;
        // Only screen points are filled in, since the sight test works on those. Taking off the
        // gap and the 15 pixel box puts the enemy's right edge exactly the gap away from the
        // player. A gap of 40 pixels is still seen, but 1/65536 of a pixel more is not.
        e.actor.screenPos = {Player.body.screenPos.x - c.gap - 15 * PX, Player.body.screenPos.y};
        e.actor.screenTopRight = {e.actor.screenPos.x + 15 * PX, e.actor.screenPos.y};
        e.actor.screenBottomLeft = {e.actor.screenPos.x, e.actor.screenPos.y + 15 * PX};
        EXPECT_EQ(PlayerInRange(&e), c.inRange) << c.gap;
    }
}

TEST_F(EnemyStep, WanderingStandsStillUntilItsFirstTurn) {
    LoadGrid(StageBytes(64, 64, 0));
    PutPlayer(100, 100);
    Enemy e = Chaser(1500, 1500, PX);
    e.behaviour = BEHAVIOUR_WANDERER;
    SeedRandom(5);
    // Wander is called directly, so neither waiting nor sight plays a part. With facing 0 the
    // enemy has no way to go and only its counter rises.
    for (int frame = 1; frame <= 84; ++frame) {
        Wander(&e);
        ASSERT_EQ(e.actor.pos.x, 1500 * PX);
        ASSERT_EQ(e.actor.pos.y, 1500 * PX);
    }
    EXPECT_EQ(e.counter, 84);
    // The 85th frame draws a way to face (seed 5 gives left, pinned from a run) and takes the first step.
    Wander(&e);
    EXPECT_EQ(e.counter, 0);
    EXPECT_EQ(e.actor.facing, FACE_LEFT);
    EXPECT_EQ(e.actor.pos.x, 1499 * PX);
    EXPECT_EQ(e.actor.pos.y, 1500 * PX);
    // The centre has to move along with the position, as the box is 14 pixels from corner to
    // corner.
    EXPECT_EQ(e.actor.centre.x, e.actor.pos.x + 7 * PX);
}

TEST_F(EnemyStep, StalkerHeadsForTheOriginUntilItLooks) {
    LoadGrid(StageBytes(64, 64, 0));
    PutPlayer(1000, 1600);
    Enemy e = Chaser(1500, 1600, PX);
    e.behaviour = BEHAVIOUR_STALKER;
    // Two frames before the look: the first call only counts to 169, and the second starts the
    // counter over and takes the player's centre as the target.
    e.counter = 168;
    StalkPlayer(&e);
    EXPECT_EQ(e.counter, 169);
    EXPECT_EQ(e.target.x, 0);
    // From the centre (1507, 1607) the short way to (0, 0) is 541 pixels right and 441 down in a
    // 2048 pixel world, and the larger part decides the facing.
    EXPECT_EQ(e.actor.facing, FACE_RIGHT) << "toward (0, 0): across the right and bottom edges";
    StalkPlayer(&e);
    EXPECT_EQ(e.counter, 0);
    EXPECT_EQ(e.target.x, Player.body.centre.x);
    EXPECT_EQ(e.target.y, Player.body.centre.y);
    EXPECT_EQ(e.actor.facing, FACE_LEFT);
    EXPECT_EQ(e.actor.pos.x, e.actor.centre.x - 7 * PX) << "the box follows the centre";
}

// Across the wrap the two positions are still 648 pixels apart on each axis, far beyond the
// longest range of 128. Whatever range the listed enemy has, it cannot see the player and wanders
// instead of chasing.
TEST_F(EnemyStep, OutOfSightEveryoneWanders) {
    Enemy far = Chaser(1500, 1500, PX);
    far.range = 32;
    Enemy& e = AloneWithThePlayer(100, 100, far);
    e.behaviour = BEHAVIOUR_CHASER;
    e.counter = 0;
    UpdateEnemies(&EnemyList);
    EXPECT_EQ(e.counter, 1) << "wandering counts the frame";
    EXPECT_EQ(e.actor.pos.x, 1500 * PX);
}

}  // namespace
}  // namespace stage_test
