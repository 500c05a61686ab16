// A long headless run: the whole program plays on the memory device over the generated data with
// random held keys (from a seeded generator of its own, so a run can be repeated), now and then a pause,
// a lost focus or a display taken by another program, across many stages and lost games. Random keys
// rarely end a stage, so after a while of play (a random budget) the run ends it the game's own way: the
// exit under the player with A held, or an enemy on the player. Between stages the stage number is moved
// on directly, so every layout comes round with ever more enemies. At every stage start and
// every return to the title it samples what the program holds: the display's live surfaces and palettes,
// the sound buffers, the stage's heap blocks, the bytes in use on the heap and the process's resident
// memory. None of it may grow from stage to stage.
//
// The ordinary run plays 30,000 frames. A longer one, by hand:
//   VELMORA_SOAK_FRAMES=500000 ./build-rel/tests/velmora_tests_reliability --gtest_filter='Soak.*'
// (VELMORA_SOAK_SEED picks another course of keys; VELMORA_SOAK_DUMP=1 prints every sample).
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// From the address sanitizer's run-time: the bytes the program has allocated and not yet freed.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "reliability_fixture.h"

namespace reliability {
namespace {

// Bytes the program holds on the heap right now.
uint64_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return uint64_t(info.uordblks) + uint64_t(info.hblkhd);
#endif
}

// The process's resident memory in kB, from /proc/self/status.
uint64_t ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtoull(line.c_str() + 6, nullptr, 10);
        }
    }
    return 0;
}

uint64_t EnvNumber(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

struct Sample {
    int32_t stageNo;  // 0 at the title
    uint64_t frame;
    uint64_t heap;
    uint64_t residentKb;
    int displayObjects;
    int soundBuffers;
    int32_t enemies;
    int32_t rows;
};

Sample Take(uint64_t frame) {
    return Sample{SceneNo == 1 ? StageNo : 0,
                  frame,
                  HeapInUse(),
                  ResidentKb(),
                  DisplayObjectsAlive(),
                  SoundBuffersHeld(),
                  EnemyList.count,
                  StageMap.rows != nullptr ? StageMap.height : 0};
}

struct SoakRun {
    uint64_t target = 0;
    uint64_t frames = 0;
    uint32_t rng = 1;
    int holdLeft = 0;
    uint64_t unpauseAt = 0;
    bool closing = false;

    int32_t lastGameState = 0;
    int32_t lastTitleState = 0;
    int32_t lastScene = 0;
    uint64_t stageFrames = 0;
    uint64_t longestStage = 0;
    uint64_t playFrames = 0;  // frames of play in this stage
    uint64_t playBudget = 0;  // after this many the run ends the stage (and tries again 300 later)

    uint64_t stages = 0;  // stage set-ups
    uint64_t gamesStarted = 0;
    uint64_t gamesLost = 0;
    uint64_t clears = 0;
    uint64_t catches = 0;
    uint64_t pauses = 0;
    uint64_t focusLosses = 0;
    uint64_t displayLosses = 0;
    int32_t highestStage = 0;

    Sample first{};
    Sample last{};
    // Every stage start and return to the title, in order. Reserved before the run, so that keeping
    // them does not itself grow the heap being watched.
    std::vector<Sample> samples;

    // The soak's own generator (xorshift), apart from the game's.
    uint32_t Next() {
        rng ^= rng << 13;
        rng ^= rng >> 17;
        rng ^= rng << 5;
        return rng;
    }
    bool OneIn(uint32_t n) { return Next() % n == 0; }
};

void HoldRandomKeys(SoakRun* run) {
    if (--run->holdLeft > 0) {
        return;
    }
    run->holdLeft = int(1 + run->Next() % 90);
    HeadlessSetKey(KEY_LEFT, run->OneIn(3));
    HeadlessSetKey(KEY_RIGHT, run->OneIn(3));
    HeadlessSetKey(KEY_UP, run->OneIn(3));
    HeadlessSetKey(KEY_DOWN, run->OneIn(3));
    HeadlessSetKey(KEY_Z, run->OneIn(4));
    HeadlessSetKey(KEY_X, run->OneIn(8));
}

// Now and then something from outside: a pause (undone a little later), the focus lost for a moment,
// or every surface lost to another program.
void Disturb(SoakRun* run) {
    if (run->unpauseAt != 0 && run->frames >= run->unpauseAt) {
        if (PauseFlag) {
            WinPostMessage(MSG_KEYDOWN, KEY_SPACE, 0);
        }
        run->unpauseAt = 0;
    } else if (run->unpauseAt == 0 && SceneNo == 1 && !PauseFlag && run->OneIn(4000)) {
        WinPostMessage(MSG_KEYDOWN, KEY_SPACE, 0);
        run->unpauseAt = run->frames + 1 + run->Next() % 200;
        run->pauses += 1;
    }
    if (run->OneIn(9000)) {
        WinPostMessage(MSG_ACTIVATEAPP, 0, 0);  // the idle hook gives the focus back
        run->focusLosses += 1;
    }
    if (run->OneIn(15000)) {
        HeadlessLoseSurface(PrimarySurface.surface);
        for (GfxSurface& slot : BitmapSurfaces) {
            HeadlessLoseSurface(slot.surface);
        }
        run->displayLosses += 1;
    }
}

// Ends a stage that has been played long enough, the game's own way: two times in three an enemy is put
// on the player (the death sequence follows), else the exit is put under the player and A alone is held.
void EndStageWhenDue(SoakRun* run) {
    if (SceneNo != 1 || StageState.GameState != 1 || StageState.GameSubState != 1 || PauseFlag) {
        return;
    }
    run->playFrames += 1;
    if (run->playFrames < run->playBudget || EnemyList.head == nullptr) {
        return;
    }
    run->playBudget = run->playFrames + 300;
    EnemyNode* node = EnemyList.head->next;
    if (node != EnemyList.tail && !run->OneIn(3)) {
        node->enemy.actor.pos = Player.body.pos;
        SetBoxFromPosition(&node->enemy.actor);
        UpdateScreenPoints(&node->enemy.actor);
        return;
    }
    TileAt((Player.body.centre.x >> 21) & (StageMap.width - 1), (Player.body.centre.y >> 21) & (StageMap.height - 1)) =
        TILE_EXIT;
    StageState.exitRevealed = 1;
    HeadlessReleaseAllKeys();
    HeadlessSetKey(KEY_Z, true);
    run->holdLeft = 30;
}

// Keeps track of stages and games, samples at each stage start and title, and moves the stage number on
// when a stage is left with the game going on.
void Observe(SoakRun* run) {
    const bool inGame = SceneNo == 1;
    if (inGame && StageState.GameState == 1 && run->lastGameState != 1) {
        run->stages += 1;
        run->stageFrames = 0;
        run->highestStage = std::max(run->highestStage, StageNo);
        run->samples.push_back(Take(run->frames));
        run->playFrames = 0;
        run->playBudget = 300 + run->Next() % 2200;
    }
    if (inGame && run->lastScene == 0) {
        run->gamesStarted += 1;
    }
    if (inGame) {
        run->stageFrames += 1;
        run->longestStage = std::max(run->longestStage, run->stageFrames);
    }
    if (inGame && StageState.GameState == -1 && run->lastGameState != -1) {
        // The next frame leaves the stage.
        if (StageState.StageResult == 1) {
            run->clears += 1;
        } else if (StageState.StageResult == 2) {
            run->catches += 1;
        }
        const bool lost = StageState.StageResult == 2 && Lives <= 0;
        if (lost) {
            run->gamesLost += 1;
        } else {
            // Stages 1..15 in turn: every layout, with more enemies as the number grows.
            StageNo = int32_t(1 + run->stages % 15);
        }
    }
    if (!inGame && TitleState == 1 && run->lastTitleState != 1) {
        run->samples.push_back(Take(run->frames));
    }
    run->lastGameState = inGame ? StageState.GameState : 0;
    run->lastTitleState = inGame ? 0 : TitleState;
    run->lastScene = SceneNo;
}

void OnFrame(void* context) {
    auto* run = static_cast<SoakRun*>(context);
    if (run->closing) {
        return;
    }
    run->frames += 1;
    if (run->frames == 1) {
        run->first = Take(run->frames);
    }
    HeadlessClearSoundCalls();
    Observe(run);
    if (run->frames >= run->target) {
        run->last = Take(run->frames);
        HeadlessReleaseAllKeys();
        WinPostMessage(MSG_KEYDOWN, KEY_ESCAPE, 0);
        run->closing = true;
        return;
    }
    HoldRandomKeys(run);
    EndStageWhenDue(run);
    Disturb(run);
}

void OnIdle(void*) { WinPostMessage(MSG_ACTIVATEAPP, 0, 1); }

class Soak : public GameDataTest {};

TEST_F(Soak, ManyStagesAndLostGamesWithRandomKeysHoldNoMoreAtTheEndThanAtTheStart) {
    DataFolder folder;
    SoakRun run;
    run.target = EnvNumber("VELMORA_SOAK_FRAMES", 30000);
    run.rng = uint32_t(EnvNumber("VELMORA_SOAK_SEED", 1)) | 1u;
    // A stage lasts 300 frames at least, and so does a visit to the title.
    run.samples.reserve(size_t(run.target / 150 + 64));
    HeadlessSetClock(uint32_t(run.rng * 2654435761u));
    HeadlessSetFrameHook(OnFrame, &run);
    HeadlessSetIdleHook(OnIdle, nullptr);

    ASSERT_EQ(WinMain(), 0);
    ASSERT_GE(run.frames, run.target);
    std::vector<Sample> titles;
    std::map<int32_t, std::vector<Sample>> starts;  // by stage number
    for (const Sample& s : run.samples) {
        if (s.stageNo == 0) {
            titles.push_back(s);
        } else {
            starts[s.stageNo].push_back(s);
        }
    }

    // Display and sound were given back at the end, and the display found nothing left alive. (A close
    // in the middle of a stage leaves its grid and enemies to the end of the process, as shutdown does
    // not free them; the fixture frees them.)
    EXPECT_EQ(DDObject, nullptr);
    EXPECT_EQ(DSObject, nullptr);
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
    EXPECT_TRUE(HeadlessDebugLines().size() == 1 && HeadlessDebugLines()[0] == "DDLoadPaletteFromFile成功")
        << "no failure text in the whole run";

    // The run went through many stages and games.
    const uint64_t scale = run.target / 30000;
    EXPECT_GE(run.stages, 8 * scale);
    EXPECT_GE(run.gamesLost, 1 * scale);
    EXPECT_GE(starts.size(), std::min<size_t>(15, 5 * scale));

    // Stage starts of the same number hold the same: surfaces, sound buffers, enemies and rows alike,
    // and the heap within a small allowance (containers of the memory device settle at their size).
    constexpr uint64_t HEAP_SLACK = 16 * 1024;
    const Sample& reference = starts.begin()->second.front();
    uint64_t heapGrowth = 0;
    for (const auto& [stageNo, samples] : starts) {
        SCOPED_TRACE("stage " + std::to_string(stageNo));
        for (const Sample& s : samples) {
            EXPECT_EQ(s.displayObjects, reference.displayObjects);
            EXPECT_EQ(s.soundBuffers, reference.soundBuffers);
            EXPECT_EQ(s.enemies, samples.front().enemies);
            EXPECT_EQ(s.rows, samples.front().rows);
            EXPECT_LE(s.heap, samples.front().heap + HEAP_SLACK) << "at frame " << s.frame;
        }
        if (samples.back().heap > samples.front().heap) {
            heapGrowth = std::max(heapGrowth, samples.back().heap - samples.front().heap);
        }
    }
    ASSERT_FALSE(titles.empty());
    for (const Sample& s : titles) {
        EXPECT_EQ(s.displayObjects, titles.front().displayObjects);
        EXPECT_EQ(s.soundBuffers, titles.front().soundBuffers);
        EXPECT_EQ(s.rows, 0);
        EXPECT_EQ(s.enemies, 0);
        EXPECT_LE(s.heap, titles.front().heap + HEAP_SLACK) << "at frame " << s.frame;
    }

    std::printf(
        "soak: %llu frames (seed %u): %llu stage set-ups over %zu stage numbers (highest %d), %llu games "
        "started, %llu lost, %llu clears, %llu catches, longest stage %llu frames; %llu pauses, %llu focus "
        "losses, %llu display losses\n",
        (unsigned long long)run.frames, unsigned(EnvNumber("VELMORA_SOAK_SEED", 1)), (unsigned long long)run.stages,
        starts.size(), run.highestStage, (unsigned long long)run.gamesStarted, (unsigned long long)run.gamesLost,
        (unsigned long long)run.clears, (unsigned long long)run.catches, (unsigned long long)run.longestStage,
        (unsigned long long)run.pauses, (unsigned long long)run.focusLosses, (unsigned long long)run.displayLosses);
    std::printf(
        "soak: heap in use: first frame %llu B, first title %llu B, last title %llu B, last frame %llu B; "
        "largest growth between starts of one stage number %llu B\n",
        (unsigned long long)run.first.heap, (unsigned long long)titles.front().heap,
        (unsigned long long)titles.back().heap, (unsigned long long)run.last.heap, (unsigned long long)heapGrowth);
    std::printf(
        "soak: resident memory: first frame %llu kB, first title %llu kB, last title %llu kB, last frame "
        "%llu kB; display objects at a stage start %d, sound buffers %d\n",
        (unsigned long long)run.first.residentKb, (unsigned long long)titles.front().residentKb,
        (unsigned long long)titles.back().residentKb, (unsigned long long)run.last.residentKb, reference.displayObjects,
        reference.soundBuffers);
    if (std::getenv("VELMORA_SOAK_DUMP") != nullptr) {
        for (const Sample& t : run.samples) {
            std::printf("stage %d frame %llu heap %llu rss %llu surfaces %d enemies %d\n", t.stageNo,
                        (unsigned long long)t.frame, (unsigned long long)t.heap, (unsigned long long)t.residentKb,
                        t.displayObjects, t.enemies);
        }
    }
    RecordProperty("frames", std::to_string(run.frames));
    RecordProperty("stages", std::to_string(run.stages));
    RecordProperty("games_lost", std::to_string(run.gamesLost));
    RecordProperty("resident_kb_first", std::to_string(run.first.residentKb));
    RecordProperty("resident_kb_last", std::to_string(run.last.residentKb));
}

}  // namespace
}  // namespace reliability
