// One whole game from the fixture clear_and_lose.txt (clock 1089, fresh data): stage 1 cleared, three
// catches on stage 2, the record written and shown on the next title; and every frame of it as the
// golden trace keeps it. The same game on a display that reports 85 Hz, where the game flips the
// 320x240 display instead of copying to it, has a golden trace of its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "e2e/golden_trace.h"
#include "e2e/replay_run.h"

namespace {

using namespace e2e;

// Where every enemy is.
std::vector<std::pair<int64_t, int64_t>> Positions(const JsonValue& frame) {
    // The list keeps the order of the trace, so two equal lists also mean that no enemy was added,
    // dropped or swapped in between.
    std::vector<std::pair<int64_t, int64_t>> at;
    for (const JsonValue& enemy : frame.Find("enemies")->items) {
        at.emplace_back(enemy.Int("x"), enemy.Int("y"));
    }
    return at;
}

// The fixture's game with the display reporting `Hz` (60 is the tool's own default: no option).
template <int Hz>
class WholeGameAt : public ::testing::Test {
protected:
    static std::string Options() { return Hz == 60 ? "" : "--refresh " + std::to_string(Hz); }
    static void SetUpTestSuite() {
        game_ = std::make_unique<GameCopy>("whole-game");
        run_ = std::make_unique<Outcome>(RunReplay(*game_, Fixture("clear_and_lose.txt"), Options()));
    }
    static void TearDownTestSuite() {
        run_.reset();
        game_.reset();
    }
    void SetUp() override {
        ASSERT_EQ(run_->status, 0) << run_->errors;
        ASSERT_GT(run_->frames.size(), 1000u);
    }
    static const Outcome& run() { return *run_; }

    // Static because gtest builds a new object of this class for each test, while the run has to
    // outlive them all.
    static std::unique_ptr<GameCopy> game_;
    static std::unique_ptr<Outcome> run_;
};

template <int Hz>
std::unique_ptr<GameCopy> WholeGameAt<Hz>::game_;
template <int Hz>
std::unique_ptr<Outcome> WholeGameAt<Hz>::run_;

using E2eWholeGame = WholeGameAt<60>;
using E2eWholeGameAt85Hz = WholeGameAt<85>;

// The run against its golden file, or the file written again from the run (update-golden-trace).
void FollowGolden(const char* name, const std::string& options, const Outcome& run) {
    const fs::path file = fs::path(VELMORA_TEST_DIR) / name;
    if (UpdatingGolden()) {
        const std::string header = "# velmora-replay --input tests/e2e/clear_and_lose.txt " + options +
                                   (options.empty() ? "" : " ") +
                                   "on fresh data, reduced as tests/e2e/golden_trace.h\n"
                                   "# describes. Written by: cmake --build build --target update-golden-trace\n";
        ASSERT_TRUE(WriteGzip(file, GoldenText(run, header))) << "cannot write " << file;
        std::printf("wrote %s: %zu frames\n", file.string().c_str(), run.frames.size());
        return;
    }
    std::string text;
    ASSERT_TRUE(ReadGzip(file, &text)) << "cannot read " << file;
    const GoldenTrace golden = ParseGolden(text);
    ASSERT_EQ(golden.error, "") << file;
    EXPECT_EQ(FirstDifference(golden, run), "")
        << "the game's course changed; if that is meant, run the update-golden-trace target and commit " << name;
}

TEST_F(E2eWholeGame, ClearsStageOne) {
    size_t cleared = FirstFrame(run(), [](const JsonValue& f) { return f.Int("stageResult") == 1; });
    ASSERT_NE(cleared, 0u) << "stage 1 is never cleared";
    const JsonValue& atExit = Frame(run(), cleared);
    EXPECT_EQ(atExit.Int("stageNo"), 1);
    EXPECT_EQ(atExit.Int("gameSubState"), 2);
    EXPECT_EQ(Sounds(atExit), std::vector<int64_t>{4}) << "the seal";
    EXPECT_TRUE(atExit.Find("exitRevealed")->boolean);
    EXPECT_EQ(Nested(atExit, "tiles", "exit"), 1);
    EXPECT_EQ(atExit.Int("lives"), 2) << "never caught on the way";

    // Before it: objects opened, the exit revealed by one of them.
    size_t revealed = FirstFrame(run(), [](const JsonValue& f) { return f.Find("exitRevealed")->boolean; });
    ASSERT_NE(revealed, 0u);
    ASSERT_LT(revealed, cleared);
    EXPECT_TRUE(HasSound(Frame(run(), revealed), 2));
    EXPECT_EQ(Nested(Frame(run(), revealed - 1), "tiles", "exit"), 0);
    EXPECT_EQ(Nested(Frame(run(), revealed), "tiles", "exit"), 1);
    int openings = 0;
    for (size_t k = 1; k <= cleared; ++k) {
        openings += HasSound(Frame(run(), k), 2);
    }
    EXPECT_EQ(openings, 100 - Nested(atExit, "tiles", "closed"));

    // The banner sequence, the fade-out, then stage 2 set up afresh.
    size_t banner = FirstFrame(
        run(), [](const JsonValue& f) { return f.Int("clearPhase") == 2; }, cleared);
    size_t fading = FirstFrame(
        run(), [](const JsonValue& f) { return f.Int("gameSubState") == 4; }, cleared);
    size_t next = FirstFrame(
        run(), [](const JsonValue& f) { return f.Int("stageNo") == 2; }, cleared);
    ASSERT_NE(banner, 0u);
    ASSERT_NE(fading, 0u);
    ASSERT_NE(next, 0u);
    EXPECT_LT(banner, fading);
    EXPECT_EQ(Frame(run(), fading + 44).Int("gameState"), 1);
    EXPECT_EQ(Frame(run(), fading + 45).Int("gameState"), -1) << "45 frames of fade-out";
    EXPECT_EQ(next, fading + 46) << "the leave step picks the next stage";
    const JsonValue& stage2 = Frame(run(), next + 1);
    EXPECT_EQ(stage2.Int("stageNo"), 2);
    EXPECT_EQ(stage2.Int("gameState"), 1);
    EXPECT_EQ(stage2.Int("stageResult"), 0);
    EXPECT_EQ(Nested(stage2, "tiles", "closed"), 100);
    EXPECT_FALSE(stage2.Find("exitRevealed")->boolean);
    EXPECT_EQ(stage2.Int("lightGauge"), 25500);
}

TEST_F(E2eWholeGame, CaughtThreeTimesOnStageTwo) {
    std::vector<size_t> catches;
    for (size_t k = 1; k <= run().frames.size(); ++k) {
        if (HasSound(Frame(run(), k), 6)) {
            catches.push_back(k);
        }
    }
    ASSERT_EQ(catches.size(), 3u);
    // Lives are counted down along with the game: the three catches must show 2, 1 and 0, and the
    // last leave step makes it -1, the value the record test looks for as the end of the game.
    int64_t lives = 2;
    for (size_t caught : catches) {
        SCOPED_TRACE("caught at frame " + std::to_string(caught));
        const JsonValue& f = Frame(run(), caught);
        EXPECT_EQ(f.Int("stageNo"), 2);
        EXPECT_EQ(f.Int("stageResult"), 2);
        EXPECT_EQ(f.Int("gameSubState"), 3);
        EXPECT_EQ(f.Int("lives"), lives);
        // The death animation (120 frames), the blur (200), the mark (100), then the fade-out.
        EXPECT_EQ(Frame(run(), caught + 1).Int("deathPhase"), 1);
        // The phases are checked at their boundaries. Counting the catch frame, phase 1 ends at
        // +119, phase 2 fills the 200 frames from +120 to +319, phase 3 starts at +320, and phase
        // 4 shows at +420, one frame before the fade-out.
        EXPECT_EQ(Frame(run(), caught + 119).Int("deathPhase"), 1);
        EXPECT_EQ(Frame(run(), caught + 120).Int("deathPhase"), 2);
        EXPECT_EQ(Frame(run(), caught + 319).Int("deathPhase"), 2);
        EXPECT_EQ(Frame(run(), caught + 320).Int("deathPhase"), 3);
        EXPECT_EQ(Frame(run(), caught + 420).Int("deathPhase"), 4);
        EXPECT_EQ(Frame(run(), caught + 421).Int("deathPhase"), 0);
        EXPECT_EQ(Frame(run(), caught + 421).Int("gameSubState"), 4);
        // The enemies stand still while the player dies.
        EXPECT_EQ(Positions(Frame(run(), caught)), Positions(Frame(run(), caught + 420)));
        // The blur: the picture changes every 10 frames of phase 2.
        EXPECT_NE(Frame(run(), caught + 150).Find("screen")->text, Frame(run(), caught + 161).Find("screen")->text);
        // The fade-out begins at +421, its 45 frames end at +465, +466 shows the finished state
        // and +467 leaves the stage. The life is taken only here, so the catch frame still shows
        // the old number.
        const JsonValue& after = Frame(run(), caught + 467);  // the leave step
        EXPECT_EQ(after.Int("lives"), lives - 1);
        lives -= 1;
    }
}

TEST_F(E2eWholeGame, RecordWrittenAndShownOnTheNextTitle) {
    fs::path record = game_->data() / "user_data" / "Record.dat";
    ASSERT_TRUE(fs::exists(record));
    std::string bytes = ReadFile(record);
    ASSERT_EQ(bytes.size(), 4u);
    // The length has to be given: built from the literal alone, the string would stop at the first
    // zero byte and hold one byte instead of four. The value is 1, lowest byte first.
    EXPECT_EQ(bytes, std::string("\x01\x00\x00\x00", 4)) << "one stage cleared";

    size_t over = FirstFrame(run(), [](const JsonValue& f) { return f.Int("lives") == -1; });
    ASSERT_NE(over, 0u);
    EXPECT_EQ(Frame(run(), over).Int("sceneNo"), 0) << "the title follows the lost game";
    EXPECT_EQ(Frame(run(), over).Int("recordValue"), 0) << "read again only when the title is set up";
    const JsonValue& title = Frame(run(), over + 1);
    EXPECT_EQ(title.Int("titleState"), 1);
    EXPECT_EQ(title.Int("titlePhase"), 0);
    EXPECT_EQ(title.Int("recordValue"), 1);
    EXPECT_TRUE(title.Find("enemies")->items.empty()) << "the stage was torn down";
    EXPECT_EQ(Nested(title, "tiles", "closed"), 0);
    EXPECT_EQ(run().frames.back().Int("recordValue"), 1);
}

// The whole course of the game, frame by frame. A change on purpose is recorded with
// `cmake --build build --target update-golden-trace`, which runs these tests with VELMORA_UPDATE_GOLDEN=1.
TEST_F(E2eWholeGame, FollowsTheGoldenTrace) { FollowGolden("clear_and_lose.golden.gz", Options(), run()); }
TEST_F(E2eWholeGameAt85Hz, FollowsTheGoldenTrace) { FollowGolden("clear_and_lose.85hz.golden.gz", Options(), run()); }

// At 85 Hz the game flips instead of copying: the same game in every field, and the same pictures except
// where a frame draws nothing new (the first frame of a stage's clear and of a catch), which the copy
// shows as the frame before once more and the flip as the other picture of its chain.
TEST_F(E2eWholeGameAt85Hz, FlipsThePicturesOfTheSameGame) {
    GameCopy copied("copied-at-60-hz");
    const Outcome copiedRun = RunReplay(copied, Fixture("clear_and_lose.txt"));
    ASSERT_EQ(copiedRun.status, 0) << copiedRun.errors;
    ASSERT_EQ(copiedRun.frames.size(), run().frames.size());
    std::vector<size_t> differing;
    for (size_t k = 1; k <= run().frames.size(); ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        const JsonValue& copy = Frame(copiedRun, k);
        const JsonValue& flip = Frame(run(), k);
        for (const auto& [field, value] : copy.members) {
            const JsonValue* flipped = flip.Find(field);
            ASSERT_NE(flipped, nullptr) << field;
            if (field != "screen") {
                ASSERT_EQ(Canonical(value), Canonical(*flipped)) << field;
            }
        }
        if (copy.Find("screen")->text != flip.Find("screen")->text) {
            differing.push_back(k);
            ASSERT_GT(k, 1u);
            EXPECT_EQ(copy.Find("screen")->text, Frame(copiedRun, k - 1).Find("screen")->text)
                << "the copy drew something new there";
            EXPECT_TRUE(copy.Int("gameSubState") == 2 || copy.Int("gameSubState") == 3)
                << "not the first frame of a clear or a catch";
        }
    }
    // Stage 1 cleared, three catches on stage 2.
    EXPECT_EQ(differing.size(), 4u) << "the 85 Hz display showed the pictures of the copy";
}

}  // namespace
