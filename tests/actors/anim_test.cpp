// Frame-script animations: the walking loop, the action and death scripts with their end code, which
// entries may be interrupted, and the sheet row for each facing.
#include "support/stage_fixture.h"

namespace stage_test {
namespace {

// Runs the animation scripts one step at a time: a state is started on a script from AnimTable,
// stepped a fixed number of times, and the returned cells are compared with the expected timing.
// The state carries over between calls, so a later step goes on where the last one stopped. A step
// answers with the cell reached after it, so a first picture lasting 70 steps appears only 69
// times in the results.
AnimState Started(int32_t number) {
    AnimState anim = {};
    anim.table = AnimTable;
    SetAnim(&anim, number);
    return anim;
}

// The cells of the first n steps.
std::vector<int32_t> Steps(AnimState* anim, int n) {
    std::vector<int32_t> cells;
    for (int i = 0; i < n; ++i) {
        cells.push_back(StepAnim(anim));
    }
    return cells;
}

TEST(Anim, WalkingShowsEachCellForSeventyStepsAndNeverEnds) {
    AnimState anim = Started(ANIM_WALK);
    EXPECT_EQ(AnimCell(&anim), 1);
    const std::vector<int32_t> cells = Steps(&anim, 1000);
    for (int step = 1; step <= 1000; ++step) {
        // Steps 1..69 show 1, 70..139 show 2, 140..209 show 1, ...
        const int32_t want = (step / 70) % 2 == 0 ? 1 : 2;
        // Step 70 gives 70 / 70 = 1, odd, so cell 2; step 140 gives 2, even, so cell 1 again.
        ASSERT_EQ(cells[size_t(step - 1)], want) << "step " << step;
    }
}

TEST(Anim, ActionAndDeathEndWithTheEndCode) {
    AnimState action = Started(ANIM_ACTION);
    const std::vector<int32_t> actionCells = Steps(&action, 30);
    // A count of 29 over the first 29 results means no other cell came between them; the 30th is
    // the end code.
    EXPECT_EQ(std::count(actionCells.begin(), actionCells.begin() + 29, 3), 29);
    EXPECT_EQ(actionCells[29], ANIM_END);
    EXPECT_EQ(AnimCell(&action), ANIM_END);

    AnimState death = Started(ANIM_DEATH);
    const std::vector<int32_t> deathCells = Steps(&death, 120);
    EXPECT_EQ(std::count(deathCells.begin(), deathCells.begin() + 59, 4), 59);
    // Cell 5 fills steps 60 to 119, a full 60, since its first showing is itself a step's result.
    EXPECT_EQ(std::count(deathCells.begin() + 59, deathCells.begin() + 119, 5), 60);
    EXPECT_EQ(deathCells[119], ANIM_END);
    EXPECT_EQ(StepAnim(&death), ANIM_END) << "a finished script stays on its end";
    EXPECT_EQ(StepAnim(&death), ANIM_END);
}

TEST(Anim, ActionCannotBeInterruptedUntilItsEnd) {
    AnimState anim = Started(ANIM_ACTION);
    RequestAnim(&anim, ANIM_WALK);
    EXPECT_EQ(anim.number, ANIM_ACTION) << "ignored at the start of the action";
    // One step short of the end code, which the 30th step returns.
    Steps(&anim, 29);
    RequestAnim(&anim, ANIM_WALK);
    EXPECT_EQ(anim.number, ANIM_ACTION) << "ignored on its last picture";
    EXPECT_EQ(StepAnim(&anim), ANIM_END);
    RequestAnim(&anim, ANIM_WALK);
    EXPECT_EQ(anim.number, ANIM_WALK) << "taken at the end code";
    EXPECT_EQ(anim.frame, 0);
    EXPECT_EQ(anim.tick, 0);

    AnimState walk = Started(ANIM_WALK);
    // Step 70 changed the cell, so 75 steps stop partway through the second picture.
    Steps(&walk, 75);
    RequestAnim(&walk, ANIM_ACTION);
    EXPECT_EQ(walk.number, ANIM_ACTION) << "walking may always be interrupted";
}

TEST(Anim, FacingChoosesTheSheetRow) {
    // Facing 0 shares the left row, and on a diagonal up or down decides the row.
    const struct {
        int32_t facing;
        int32_t row;
    } cases[] = {{0, 1},
                 {FACE_LEFT, 1},
                 {FACE_RIGHT, 2},
                 {FACE_UP, 3},
                 {FACE_DOWN, 0},
                 {FACE_UP | FACE_LEFT, 3},
                 {FACE_UP | FACE_RIGHT, 3},
                 {FACE_DOWN | FACE_LEFT, 0},
                 {FACE_DOWN | FACE_RIGHT, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(FacingRow(c.facing), c.row) << "facing " << c.facing;
    }
}

}  // namespace
}  // namespace stage_test
