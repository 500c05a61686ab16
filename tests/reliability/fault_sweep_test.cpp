// Fault sweeps on the real data: each operation is run again and again with its first, second, third...
// fault check failing (any point: display, surfaces, colour keys, locks, file reads, sound buffers and
// duplicates, heap blocks), until it runs through without reaching the failing check. Every failing
// attempt must stop at the step that failed, with that step's text, in the order the steps run, and give
// everything back; the sanitizer build checks that no memory is lost on the way.
#include <functional>
#include <set>

#include "actors/open_tile.h"
#include "reliability_fixture.h"

namespace reliability {
namespace {

class Sweep : public ::testing::Test {
protected:
    void SetUp() override {
        RELIABILITY_REQUIRE_GAME_DATA();
        velmora_test::ResetGlobals();
        folder_ = std::make_unique<DataFolder>();
    }
    void TearDown() override {
        velmora_test::ReleaseEverything();
        folder_.reset();
        velmora_test::ResetGlobals();
    }
    std::unique_ptr<DataFolder> folder_;
};

// One attempt of a sweep: `attempt` runs with the nth fault check from its start failing. Answers
// false once the attempt made fewer than n checks, that is, it ran without a failure.
struct Attempt {
    bool result;   // what the operation answered
    bool faulted;  // the nth check was reached (and failed)
};

Attempt RunWithFault(int n, const std::function<bool()>& operation) {
    const int before = HeadlessFaultChecks();
    HeadlessFailAnyAt(n);
    const bool result = operation();
    HeadlessFailAnyAt(0);
    return Attempt{result, HeadlessFaultChecks() - before >= n};
}

// Walks the failure points of an operation: `check` sees each faulted attempt (n, its answer), `clean`
// the final attempt that ran through. Answers how many attempts were faulted.
int SweepFaults(const std::function<void()>& prepare, const std::function<bool()>& operation,
                const std::function<void(int, bool)>& check, const std::function<void(bool)>& clean,
                const std::function<void()>& undo, int limit = 5000) {
    for (int n = 1; n <= limit; ++n) {
        SCOPED_TRACE("failing check " + std::to_string(n));
        prepare();
        const Attempt a = RunWithFault(n, operation);
        if (!a.faulted) {
            clean(a.result);
            undo();
            return n - 1;
        }
        check(n, a.result);
        undo();
        if (::testing::Test::HasFatalFailure()) {
            return n;
        }
    }
    ADD_FAILURE() << "the operation never ran through";
    return limit;
}

// ---- Start-up ----

// The steps of start-up in their order, told apart by the last text (and, for the two surface
// failures, by whether the primary exists).
int StartUpStep(const std::vector<std::string>& lines) {
    if (lines.empty()) {
        return -1;
    }
    const std::string& last = lines.back();
    const char* const steps[] = {"CREATEEX_ERR",      "SETCOOPLEVEL_ERR",       "SETDISPLAYMODE_ERR",
                                 "CREATESURFACE_ERR", "GETATTACHEDSURFACE_ERR", "CREATEPALETTE_ERR",
                                 "SETPALETTE_ERR"};
    for (int i = 0; i < 7; ++i) {
        if (last == steps[i]) {
            // The letter sheet's surface failing gives the primary's text too.
            return i == 3 && PrimarySurface.surface != nullptr ? 7 : i;
        }
    }
    if (last == "LOADIMAGE_ERR") return 7;
    if (last == "DDLoadPaletteFromFile失敗") return 8;
    if (last == "DS_Init失敗！") return 9;
    if (last == "DSCreateBufferGroup失敗！" && lines.size() >= 3 &&
        lines[lines.size() - 2] == "DSCreateBufferGropeFromFile失敗！") {
        // Sound groups are made in table order; the failing one is named in the line before.
        const std::string& named = lines[lines.size() - 3];
        for (int id = 0; id < SOUND_COUNT; ++id) {
            if (named.rfind(SoundTable[id].fileName, 0) == 0) {
                return 10 + id;
            }
        }
    }
    return -1;
}

TEST_F(Sweep, StartUpStopsAtEachFailingStepWithItsTextAndGivesEverythingBack) {
    int lastStep = -1;
    int absorbed = 0;
    std::set<int> seen;
    const int faulted = SweepFaults([] { velmora_test::ResetGlobals(); }, [] { return InitSystem(); },
                                    [&](int, bool ok) {
                                        const std::vector<std::string>& lines = HeadlessDebugLines();
                                        if (ok) {
                                            // Absorbed: a surface made in system memory instead, a lock that copied nothing.
                                            absorbed += 1;
                                            EXPECT_EQ(lines, std::vector<std::string>{"DDLoadPaletteFromFile成功"});
                                        } else {
                                            const int step = StartUpStep(lines);
                                            ASSERT_GE(step, 0) << (lines.empty() ? "no text" : lines.back());
                                            EXPECT_GE(step, lastStep) << "steps fail in the order they run";
                                            lastStep = step;
                                            seen.insert(step);
                                        }
                                        EXPECT_TRUE(HeadlessMessageBoxes().empty());
                                    },
                                    [](bool ok) { EXPECT_TRUE(ok); },
                                    [] {
                                        ReleaseAndExpectNothingLeft();
                                        EXPECT_EQ(SoundBuffersHeld(), 0);
                                    });
    RecordProperty("faulted_attempts", faulted);
    RecordProperty("absorbed_attempts", absorbed);
    EXPECT_GT(faulted, 40);
    EXPECT_GT(absorbed, 0);
    // Every step with a fault point failed at least once: the display's six, the letter sheet, the
    // palette bitmap, the sound device and every sound group.
    for (int step : {0, 1, 3, 4, 5, 6, 7, 8, 9}) {
        EXPECT_EQ(seen.count(step), 1u) << "step " << step;
    }
    for (int id = 0; id < SOUND_COUNT; ++id) {
        EXPECT_EQ(seen.count(10 + id), 1u) << "sound " << id;
    }
}

// ---- The title ----

TEST_F(Sweep, TitleSetUpFailsAtEitherPictureAndLeavesNoSurfaceBehind) {
    ASSERT_TRUE(InitSystem());
    const int baseline = DisplayObjectsAlive();
    size_t lines = 0;
    int lastStep = -1;
    const int faulted = SweepFaults(
        [&] {
            TitleState = 0;
            lines = HeadlessDebugLines().size();
        },
        [] { return InitTitle(); },
        [&](int, bool ok) {
            const std::vector<std::string>& all = HeadlessDebugLines();
            if (ok) {
                EXPECT_EQ(all.size(), lines);
                EXPECT_EQ(TitleState, 1);
                return;
            }
            ASSERT_EQ(all.size(), lines + 1);
            EXPECT_TRUE(all.back() == "LOADIMAGE_ERR" || all.back() == "CREATESURFACE_ERR") << all.back();
            EXPECT_EQ(TitleState, 0);
            // The title picture comes first, then the accessory sheet; the one that failed has no surface.
            const int step = BitmapSurfaces[SLOT_TITLE].surface == nullptr ? 0 : 1;
            if (step == 1) {
                EXPECT_EQ(BitmapSurfaces[SLOT_ACCESSORY].surface, nullptr);
            }
            EXPECT_GE(step, lastStep);
            lastStep = step;
        },
        [](bool ok) {
            EXPECT_TRUE(ok);
            EXPECT_NE(BitmapSurfaces[SLOT_ACCESSORY].surface, nullptr);
        },
        [&] {
            ExitTitle();
            EXPECT_EQ(DisplayObjectsAlive(), baseline) << "no surface of the title is left";
        });
    RecordProperty("faulted_attempts", faulted);
    EXPECT_GE(faulted, 4);
    EXPECT_EQ(lastStep, 1);
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
}

// ---- Stage set-up ----

constexpr int StageArt[] = {SLOT_MAPCHIP,    SLOT_CHARA,       SLOT_ENEMY, SLOT_ACCESSORY,
                            SLOT_FIXED_TEXT, SLOT_CIRCLE_MASK, SLOT_WORK};

void ReleaseStage() {
    for (int slot : StageArt) {
        DDReleaseSurface(&BitmapSurfaces[slot]);
    }
    FreeMapData(&StageMap);
    FreeEnemyList(&EnemyList);
    ResetStageGlobals();
    ResetActorsGlobals();
    PaletteUpdate = false;
}

// The step of stage set-up that failed, by its text and what was made before it.
int StageStep(const std::string& last) {
    if (last == "LOADIMAGE_ERR" || last == "CREATESURFACE_ERR") {
        for (int i = 0; i < 6; ++i) {
            if (BitmapSurfaces[StageArt[i]].surface == nullptr) {
                return i;
            }
        }
        return -1;
    }
    if (last == "DDCreateSurface失敗！") return 6;
    if (last == "LoadMapData失敗！") return 7;
    if (last == "InitEnemy失敗！") return 8;
    return -1;
}

TEST_F(Sweep, StageSetUpOfEveryRealStageStopsAtEachFailingBlockWithItsText) {
    ASSERT_TRUE(InitSystem());
    const int baseline = DisplayObjectsAlive();
    for (int32_t stage = 1; stage <= STAGE_FILE_COUNT; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        size_t lines = 0;
        size_t boxes = 0;
        int lastStep = -1;
        std::set<int> seen;
        int enemyFailures = 0;
        int expectedEnemies = 0;
        const int faulted = SweepFaults(
            [&] {
                StageNo = stage;
                SeedRandom(uint32_t(stage) * 1234u);
                lines = HeadlessDebugLines().size();
                boxes = HeadlessMessageBoxes().size();
            },
            [] { return InitStage(); },
            [&](int, bool ok) {
                const std::vector<std::string>& all = HeadlessDebugLines();
                if (ok) {
                    // A surface made in system memory instead, or a picture that could not be copied in.
                    EXPECT_EQ(all.size(), lines);
                    EXPECT_EQ(StageState.GameState, 1);
                    return;
                }
                EXPECT_EQ(StageState.GameState, 0);
                EXPECT_FALSE(PaletteUpdate);
                ASSERT_GT(all.size(), lines);
                const int step = StageStep(all.back());
                ASSERT_GE(step, 0) << all.back();
                EXPECT_GE(step, lastStep);
                lastStep = step;
                seen.insert(step);
                // Only running out of memory for the grid tells the player, and asks the game to close.
                const bool memoryBox = HeadlessMessageBoxes().size() == boxes + 1;
                EXPECT_EQ(memoryBox, step == 7);
                if (memoryBox) {
                    EXPECT_EQ(HeadlessMessageBoxes().back().text, "メモリ不足！再起動してください！");
                    // Taken off the queue without handling it, so the window stays for the next attempt.
                    WinMessage msg{};
                    ASSERT_TRUE(WinPeekMessage(&msg));
                    EXPECT_EQ(msg.kind, MSG_CLOSE);
                    EXPECT_FALSE(WinPeekMessage(&msg));
                }
                if (step == 8) {
                    enemyFailures += 1;
                }
            },
            [&](bool ok) {
                ASSERT_TRUE(ok);
                EXPECT_EQ(StageState.GameState, 1);
                expectedEnemies = EnemyList.count;
            },
            [&] {
                ReleaseStage();
                EXPECT_EQ(DisplayObjectsAlive(), baseline) << "no surface of the stage is left";
            });
        RecordProperty("faulted_attempts_stage_" + std::to_string(stage), faulted);
        EXPECT_GT(faulted, 30);
        // Every picture, the work surface, the grid, and each of the two sentinels and every enemy.
        for (int step = 0; step <= 8; ++step) {
            EXPECT_EQ(seen.count(step), 1u) << "step " << step;
        }
        EXPECT_EQ(enemyFailures, expectedEnemies + 2);
    }
}

// ---- An enemy let out of an opened object ----

TEST_F(Sweep, AnEnemyThatCannotBeLetOutLeavesTheListAndTheStageWhole) {
    ASSERT_TRUE(InitSystem());
    // From stage 31 on every opening that is not the exit lets an enemy out.
    StageNo = 31;
    SeedRandom(99);
    ASSERT_TRUE(InitStage());
    std::vector<std::pair<int32_t, int32_t>> closed;
    for (int32_t r = 0; r < StageMap.height; ++r) {
        for (int32_t c = 0; c < StageMap.width; ++c) {
            if (TileAt(c, r) == TILE_CLOSED) {
                closed.emplace_back(c, r);
            }
        }
    }
    ASSERT_GE(closed.size(), 2u);
    size_t next = 0;
    int32_t count = 0;
    int32_t light = 0;
    const int faulted = SweepFaults(
        [&] {
            count = EnemyList.count;
            StageState.exitChance = 0;  // never the exit
            StageState.LightGauge = LIGHT_MIN;
            light = StageState.LightGauge;
            HeadlessClearSoundCalls();
        },
        [&] {
            const auto [c, r] = closed[next++];
            return OpenTile(c, r);
        },
        [&](int, bool ok) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(TileAt(closed[next - 1].first, closed[next - 1].second), TILE_OPENED);
            EXPECT_EQ(EnemyList.count, count);
            EXPECT_EQ(StageState.LightGauge, light) << "no light for it";
            EXPECT_TRUE(velmora_test::SoundsPlayed().empty()) << "no apparition sound";
            // The list is still whole: count nodes between the sentinels both ways.
            int32_t forward = 0;
            for (EnemyNode* n = EnemyList.head->next; n != EnemyList.tail; n = n->next) forward += 1;
            int32_t backward = 0;
            for (EnemyNode* n = EnemyList.tail->prev; n != EnemyList.head; n = n->prev) backward += 1;
            EXPECT_EQ(forward, count);
            EXPECT_EQ(backward, count);
        },
        [&](bool ok) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(EnemyList.count, count + 1);
            EXPECT_EQ(EnemyList.tail->prev->enemy.wait, RELEASED_ENEMY_WAIT);
            EXPECT_EQ(velmora_test::SoundsPlayed(), std::vector<int>{SE_APPEAR});
            EXPECT_GT(StageState.LightGauge, light);
        },
        [] {});
    EXPECT_EQ(faulted, 1);
}

// ---- Getting the display back after another program took it ----

TEST_F(Sweep, ARestoreThatFailsHalfWayCanBeRetriedAndBringsEveryPictureBack) {
    ASSERT_TRUE(InitSystem());
    StageNo = 1;
    SeedRandom(5);
    ASSERT_TRUE(InitStage());
    std::vector<std::vector<uint8_t>> pictures(BITMAP_SLOTS);
    for (int slot = 0; slot < BITMAP_SLOTS; ++slot) {
        pictures[size_t(slot)] = velmora_test::SurfacePixels(BitmapSurfaces[slot]);
    }
    auto loseEverything = [] {
        HeadlessLoseSurface(PrimarySurface.surface);
        for (GfxSurface& slot : BitmapSurfaces) {
            HeadlessLoseSurface(slot.surface);
        }
    };
    auto expectPicturesBack = [&pictures] {
        for (int slot = 0; slot < BITMAP_SLOTS; ++slot) {
            const GfxSurface& record = BitmapSurfaces[slot];
            if (record.surface == nullptr || record.sysMemory != 0) {
                continue;  // system-memory surfaces are redrawn by the scenes
            }
            EXPECT_EQ(velmora_test::SurfacePixels(record), pictures[size_t(slot)]) << "slot " << slot;
        }
    };
    int failures = 0;
    const int faulted = SweepFaults(
        loseEverything, [] { return DDRestoreSurfaces(); },
        [&](int, bool ok) {
            if (!ok) {
                failures += 1;
            }
            // Whatever happened, a second restore without faults brings every picture back.
            loseEverything();
            ASSERT_TRUE(DDRestoreSurfaces());
            expectPicturesBack();
        },
        [&](bool ok) {
            EXPECT_TRUE(ok);
            expectPicturesBack();
        },
        [] {});
    // Each picture in video memory is read again: one file read and one lock each.
    int reloaded = 0;
    for (const GfxSurface& slot : BitmapSurfaces) {
        reloaded += slot.surface != nullptr && slot.sysMemory == 0 ? 1 : 0;
    }
    EXPECT_EQ(faulted, 2 * reloaded);
    EXPECT_EQ(failures, reloaded) << "a file that cannot be read again fails the restore";
}

}  // namespace
}  // namespace reliability
