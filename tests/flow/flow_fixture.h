// The game started on the memory device in a private copy of the generated data, as WinMain starts it,
// and driven frame by frame through its message loop.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/bitmap.h"
#include "support/game_dir.h"
#include "support/game_loop.h"

namespace velmora_test {

class GameFlow : public ::testing::Test {
protected:
    std::unique_ptr<GameFolder> folder;

    void SetUp() override {
        VELMORA_REQUIRE_GAME_DATA();
        ResetGlobals();
        folder = std::make_unique<GameFolder>(true);
        ASSERT_TRUE(StartProgram());
        ASSERT_EQ(RunLoop(0).end, LoopEnd::Frames);
        HeadlessClearSoundCalls();
    }
    void TearDown() override {
        HeadlessReleaseAllKeys();
        FreeMapData(&StageMap);
        FreeEnemyList(&EnemyList);
        EndProgram();
        folder.reset();
        ResetGlobals();
    }

    // One frame through the message loop; false when it failed or the program was closed.
    static bool Frame() { return RunLoop(1).end == LoopEnd::Frames; }

    // Runs n frames; stops at the first that fails.
    static void Frames(int n) {
        const LoopRun run = RunLoop(n);
        ASSERT_EQ(run.end, LoopEnd::Frames) << "frame " << run.frames + 1;
    }

    // Runs frames until the condition holds (at most `limit`); answers how many ran.
    template <typename Condition>
    static int FramesUntil(Condition done, int limit) {
        int count = 0;
        while (!done() && count < limit) {
            if (!Frame()) {
                ADD_FAILURE() << "frame " << count + 1 << " failed";
                return count;
            }
            count += 1;
        }
        return count;
    }

    static void Press(std::initializer_list<KeyCode> keys) {
        HeadlessReleaseAllKeys();
        for (KeyCode key : keys) {
            HeadlessSetKey(key, true);
        }
    }

    // A new game on stage 1, set up by the next frame, with the generator seeded first.
    static void StartGame(uint32_t seed, int32_t lives) {
        SeedRandom(seed);
        SceneNo = 1;
        StageNo = 1;
        Lives = lives;
        StageState.GameState = 0;
    }

    // From a game about to start to its first play frame: set-up and 45 fade-in frames.
    static void RunToPlay() {
        ASSERT_TRUE(Frame());
        ASSERT_EQ(StageState.GameState, 1);
        Frames(44);
        ASSERT_EQ(StageState.GameSubState, 1) << "the stage is fully shown on its 45th frame";
        ASSERT_FALSE(PaletteUpdate);
    }

    // Puts the first enemy right on the player, waiting so that it stays there.
    static void EnemyOnPlayer() {
        ASSERT_NE(EnemyList.head, nullptr);
        EnemyNode* node = EnemyList.head->next;
        ASSERT_NE(node, EnemyList.tail) << "the stage has enemies";
        node->enemy.actor.pos = Player.body.pos;
        SetBoxFromPosition(&node->enemy.actor);
        UpdateScreenPoints(&node->enemy.actor);
        node->enemy.wait = 50;
    }

    // The exit revealed right under the player's centre.
    static void ExitUnderPlayer() {
        TileAt(Player.body.centre.x >> 21, Player.body.centre.y >> 21) = TILE_EXIT;
        StageState.exitRevealed = 1;
    }
};

// A picture of the game's data folder, read independently of the game: index at (x, y), top row first.
struct Picture {
    BmpImage image{};
    bool loaded = false;

    explicit Picture(const char* path) { loaded = BmpLoadFile(path, &image); }
    uint8_t At(int x, int y) const {
        return image.bits[size_t(image.height - 1 - y) * size_t(image.stride) + size_t(x)];
    }
};

}  // namespace velmora_test
