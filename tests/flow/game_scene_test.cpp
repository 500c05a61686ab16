// The game scene with the real stages: the order inside a play frame, the pause, the stage-clear and
// death sequences, and the way back to the title.
#include <gtest/gtest.h>

#include "flow/flow_fixture.h"

namespace {

using velmora_test::Frame;
using velmora_test::GameFlow;
using velmora_test::SoundsPlayed;

using StageFlow = GameFlow;

constexpr uint8_t MARK = 251;

// Fills the logical screen with one index, so a frame that draws nothing shows only that index.
void MarkScreen() { DDFillRect(&BackBuffer, 0, 0, 320, 240, MARK); }

bool ScreenIsMarked() {
    const HeadlessFrame& shown = HeadlessLastFrame();
    for (uint8_t v : shown.pixels) {
        if (v != MARK) return false;
    }
    return !shown.pixels.empty();
}

// What moves during play: the light, the player, every enemy and the generator.
using XY = std::pair<int32_t, int32_t>;

struct PlayState {
    int32_t light;
    XY player;
    std::vector<XY> enemies;
    std::vector<int32_t> waits;
    uint32_t rng;
    bool operator==(const PlayState&) const = default;
};

PlayState Snapshot() {
    PlayState s{StageState.LightGauge, {Player.body.pos.x, Player.body.pos.y}, {}, {}, RandState};
    for (EnemyNode* n = EnemyList.head ? EnemyList.head->next : nullptr; n != nullptr && n != EnemyList.tail;
         n = n->next) {
        s.enemies.push_back({n->enemy.actor.pos.x, n->enemy.actor.pos.y});
        s.waits.push_back(n->enemy.wait);
    }
    return s;
}

TEST_F(StageFlow, PlayFrameEndsBeforeDrawingWhenTheExitOrAnEnemyIsReached) {
    StartGame(1234, 2);
    RunToPlay();
    // An ordinary play frame lowers the light and draws the screen.
    MarkScreen();
    Frames(1);
    EXPECT_EQ(StageState.LightGauge, LIGHT_MAX - 4);
    EXPECT_FALSE(ScreenIsMarked());

    // On the exit with an enemy on top: the exit test comes first and clears the stage.
    ExitUnderPlayer();
    EnemyOnPlayer();
    HeadlessClearSoundCalls();
    MarkScreen();
    Frames(1);
    EXPECT_EQ(StageState.StageResult, 1);
    EXPECT_EQ(StageState.GameSubState, 2);
    EXPECT_TRUE(velmora_test::Contains(SoundsPlayed(), SE_SEAL));
    EXPECT_FALSE(velmora_test::Contains(SoundsPlayed(), SE_DEATH));
    EXPECT_TRUE(ScreenIsMarked()) << "the frame that ends play draws nothing";
    EXPECT_EQ(StageState.LightGauge, LIGHT_MAX - 8) << "the light tick came before the exit test";

    // The same place before the exit is out: caught.
    StageState.GameSubState = 1;
    StageState.StageResult = 0;
    StageState.exitRevealed = 0;
    HeadlessClearSoundCalls();
    MarkScreen();
    Frames(1);
    EXPECT_EQ(StageState.StageResult, 2);
    EXPECT_EQ(StageState.GameSubState, 3);
    EXPECT_TRUE(velmora_test::Contains(SoundsPlayed(), SE_DEATH));
    EXPECT_FALSE(velmora_test::Contains(SoundsPlayed(), SE_SEAL));
    EXPECT_TRUE(ScreenIsMarked());
}

// A pause freezes play exactly: the run after it goes on as if it had never happened.
TEST_F(StageFlow, PauseFreezesPlayAndResumesWhereItStopped) {
    auto play = [this](bool pause) {
        StartGame(777, 2);
        RunToPlay();
        Press({KEY_LEFT});
        Frames(20);
        if (pause) {
            WndProc(WinMessage{MSG_KEYDOWN, KEY_SPACE, 0});
            EXPECT_TRUE(PauseFlag);
            const PlayState before = Snapshot();
            const std::vector<uint8_t> shown = HeadlessLastFrame().pixels;
            HeadlessClearSoundCalls();
            Press({KEY_RIGHT, KEY_Z});
            Frames(300);
            EXPECT_EQ(Snapshot(), before);
            EXPECT_EQ(HeadlessLastFrame().pixels, shown);
            EXPECT_TRUE(SoundsPlayed().empty()) << "no ambient voice while paused";
            Press({KEY_LEFT});
            WndProc(WinMessage{MSG_KEYDOWN, KEY_SPACE, 0});
            EXPECT_FALSE(PauseFlag);
        }
        const PlayState resumed = Snapshot();
        Frames(40);
        const PlayState after = Snapshot();
        EXPECT_EQ(after.light, resumed.light - 160) << "play goes on after the pause";
        StageState.StageResult = 0;
        ExitGame();
        return after;
    };
    const PlayState straight = play(false);
    const PlayState paused = play(true);
    EXPECT_EQ(paused, straight);
}

TEST_F(StageFlow, PauseStopsTheFadesButNotSetUpOrLeave) {
    PauseFlag = true;
    StartGame(5, 2);
    Frames(1);
    EXPECT_EQ(StageState.GameState, 1) << "the stage is set up while paused";
    EXPECT_EQ(StageState.GameSubState, 0);
    EXPECT_EQ(FadeInAngle, 0.0) << "but its fade-in does not start";
    Frames(100);
    EXPECT_EQ(StageState.GameSubState, 0);
    EXPECT_EQ(FadeInAngle, 0.0);

    StageState.GameState = -1;
    StageState.StageResult = 1;
    Frames(1);
    EXPECT_EQ(StageState.GameState, 0) << "the leave step runs while paused";
    EXPECT_EQ(StageNo, 2);
    EXPECT_TRUE(PauseFlag) << "and the pause carries over to the next stage";
    Frames(1);
    EXPECT_EQ(StageState.GameState, 1);
    EXPECT_EQ(FadeInAngle, 0.0);
}

TEST_F(StageFlow, HoldingAOntoTheExitGivesAThreeFrameClearSequence) {
    StartGame(42, 2);
    RunToPlay();
    ExitUnderPlayer();
    Press({KEY_Z});
    Frames(1);
    ASSERT_EQ(StageState.GameSubState, 2);

    Frames(1);
    EXPECT_EQ(ClearPhase, 2);
    EXPECT_EQ(BannerWidth, 96);
    EXPECT_EQ(BannerHeight, 32);
    // The banner shows whole wherever the circle mask leaves the view open.
    const velmora_test::Picture banner("bmp\\固定文字.bmp");
    const velmora_test::Picture mask("bmp\\円形マスク.bmp");
    ASSERT_TRUE(banner.loaded && mask.loaded);
    int compared = 0, wrong = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 96; ++x) {
            const uint8_t cell = banner.At(x, y);
            if (cell == 0 || mask.At(120 + x, 80 + y) != 0) continue;
            compared += 1;
            wrong += HeadlessLastFrame().pixels[size_t(80 + y) * 320 + size_t(120 + x)] != cell;
        }
    }
    EXPECT_GT(compared, 100);
    EXPECT_EQ(wrong, 0);

    Frames(1);
    EXPECT_EQ(ClearPhase, 3);
    Frames(1);
    EXPECT_EQ(ClearPhase, 0);
    EXPECT_EQ(StageState.GameSubState, 4);
    EXPECT_TRUE(PaletteUpdate);

    // The fade-out, then the next stage.
    EXPECT_EQ(FramesUntil([] { return StageState.GameState == -1; }, 100), 45);
    Frames(1);
    EXPECT_EQ(StageNo, 2);
    EXPECT_EQ(Lives, 2);
    EXPECT_EQ(SceneNo, 1);
    EXPECT_EQ(BitmapSurfaces[SLOT_MAPCHIP].surface, nullptr);
    EXPECT_EQ(EnemyList.head, nullptr);
    EXPECT_EQ(StageMap.rows, nullptr);
}

TEST_F(StageFlow, BannerGrowsAPixelAFrameAndWaitsForAAlone) {
    StartGame(43, 2);
    RunToPlay();
    ExitUnderPlayer();
    Frames(1);
    ASSERT_EQ(StageState.GameSubState, 2);

    // A with B held does not count as A.
    Press({KEY_Z, KEY_X});
    Frames(1);
    EXPECT_EQ(BannerWidth, 1);
    EXPECT_EQ(BannerHeight, 1);
    Frames(31);
    EXPECT_EQ(BannerWidth, 32);
    EXPECT_EQ(BannerHeight, 32);
    Frames(63);
    EXPECT_EQ(ClearPhase, 1);
    Frames(1);
    EXPECT_EQ(BannerWidth, 96);
    EXPECT_EQ(ClearPhase, 2) << "full width after 96 frames";
    Frames(50);
    EXPECT_EQ(ClearPhase, 2);
    Press({KEY_Z});
    Frames(1);
    EXPECT_EQ(ClearPhase, 3);
}

TEST_F(StageFlow, DeathSequenceRunsItsCourseAndTheLastTryEndsTheGame) {
    StartGame(99, 0);
    RunToPlay();
    EnemyOnPlayer();
    Frames(1);
    ASSERT_EQ(StageState.GameSubState, 3);
    const PlayState caught = Snapshot();

    // The collapse: 120 frames; the enemies are drawn but stand still.
    EXPECT_EQ(FramesUntil([] { return DeathPhase == 2; }, 500), 120);
    EXPECT_EQ(Snapshot().enemies, caught.enemies);

    // The blur: 200 frames with a smoothing pass on every tenth (each pass locks the work surface).
    int frames = 0;
    std::vector<int> passTimes;
    while (DeathPhase == 2 && frames < 500) {
        const int checks = HeadlessFaultChecks();
        ASSERT_TRUE(Frame());
        frames += 1;
        if (HeadlessFaultChecks() != checks) {
            passTimes.push_back(frames);
        }
    }
    EXPECT_EQ(frames, 200);
    std::vector<int> everyTenth;
    for (int f = 10; f <= 200; f += 10) everyTenth.push_back(f);
    EXPECT_EQ(passTimes, everyTenth);

    // The death mark: 100 frames, then one more before the fade-out.
    EXPECT_EQ(DeathPhase, 3);
    EXPECT_EQ(FramesUntil([] { return DeathPhase == 4; }, 500), 100);
    Frames(1);
    EXPECT_EQ(DeathPhase, 0);
    EXPECT_EQ(StageState.GameSubState, 4);
    EXPECT_TRUE(PaletteUpdate);

    // No tries left: after the fade-out the record is written and the title returns.
    EXPECT_EQ(FramesUntil([] { return StageState.GameState == -1; }, 100), 45);
    EXPECT_FALSE(std::filesystem::exists(folder->RecordFile()));
    Frames(1);
    EXPECT_EQ(Lives, -1);
    EXPECT_EQ(SceneNo, 0);
    EXPECT_EQ(velmora_test::ReadBytes(folder->RecordFile()), (std::vector<uint8_t>{0, 0, 0, 0}));
    Frames(1);
    EXPECT_EQ(TitleState, 1);
    EXPECT_EQ(RecordValue, 0);
}

}  // namespace
