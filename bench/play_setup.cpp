// The game brought into play on the memory device through its own start-up, set-up and frame step.
#include "play_setup.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/common.h"
#include "flow/flow.h"
#include "graphics/graphics.h"
#include "platform/headless/headless.h"
#include "shell/shell.h"
#include "support/game_loop.h"
#include "support/game_reset.h"

namespace {

// Frames of the stage's fade-in are counted in tens; more than this means play never began.
constexpr int MAX_SETUP_FRAMES = 1000;
constexpr uint64_t WALK_LEG_FRAMES = 160;

// The game's failure texts, which the memory device keeps rather than prints.
void PrintDebugLines() {
    for (const std::string& line : HeadlessDebugLines()) {
        std::fprintf(stderr, "  %s\n", line.c_str());
    }
}

}  // namespace

bool StartGame() {
    if (chdir(VELMORA_GAME_DIR) != 0) {
        std::fprintf(stderr, "cannot enter the data folder %s\n", VELMORA_GAME_DIR);
        return false;
    }
    // The device settings below come after the reset and before StartProgram, so start-up already
    // sees the offered mode and the 60 Hz rate.
    ResetGame();
    HeadlessOfferModes(true, false);
    HeadlessSetRefreshRate(60, true);
    HeadlessEchoDebug(false);
    if (!velmora_test::StartProgram()) {
        std::fprintf(stderr, "the game did not start (is the data generated in %s?)\n", VELMORA_GAME_DIR);
        PrintDebugLines();
        return false;
    }
    // Asks for no frames at all; any ending other than reaching that count means the loop stopped
    // early, and the start is reported as failed.
    return velmora_test::RunLoop(0).end == velmora_test::LoopEnd::Frames;
}

void StopGame() { EndProgram(); }

std::vector<int64_t> StageLayoutSizes() {
    std::vector<int64_t> sizes;
    for (int i = 0; i < STAGE_FILE_COUNT; ++i) {
        // FreeMapData below runs whether or not the load worked, so the record starts zeroed.
        StageMapRecord map{};
        int64_t tiles = 0;
        if (LoadMapData(&map, StageFiles[i])) {
            tiles = int64_t(map.width) * map.height;
        }
        FreeMapData(&map);
        sizes.push_back(tiles);
    }
    return sizes;
}

int32_t LargestLayoutStage(int32_t preferFor) {
    const std::vector<int64_t> sizes = StageLayoutSizes();
    int32_t best = 0;
    // The strict comparison keeps the first of equal sizes, and the second pass then moves to the
    // preferred stage's file if it ties. With sizes 100, 400, 400 and the preferred file at index
    // 2, best goes from 1 to 2 and the answer is stage 3.
    for (int32_t i = 1; i < int32_t(sizes.size()); ++i) {
        if (sizes[i] > sizes[best]) {
            best = i;
        }
    }
    const char* preferred = StageFileFor(preferFor);
    for (int32_t i = 0; i < int32_t(sizes.size()); ++i) {
        if (sizes[i] == sizes[best] && std::strcmp(StageFiles[i], preferred) == 0) {
            best = i;
        }
    }
    return best + 1;
}

bool EnterPlay(int32_t layoutStage, int32_t stageNo, uint32_t seed) {
    // Seeded before any frame runs, so the random draws made during set-up start from the same
    // state for the same seed.
    SeedRandom(seed);
    HeadlessReleaseAllKeys();
    PauseFlag = false;
    SceneNo = 1;
    Lives = 2;
    // The stage number itself when it uses that layout; else the layout's own number, and the enemies
    // are made again below.
    const bool sameLayout = std::strcmp(StageFileFor(stageNo), StageFileFor(layoutStage)) == 0;
    StageNo = sameLayout ? stageNo : layoutStage;
    // State 0 makes the next frame do the set-up, which must leave state 1 after that single
    // frame.
    StageState.GameState = 0;
    if (!RunFrame() || StageState.GameState != 1) {
        std::fprintf(stderr, "stage set-up failed for stage %d\n", int(layoutStage));
        PrintDebugLines();
        return false;
    }
    if (!sameLayout) {
        // InitEnemy is given only the list, so the new number has to be in StageNo before the
        // call; the enemies made for the layout's own stage are freed first.
        StageNo = stageNo;
        FreeEnemyList(&EnemyList);
        if (!InitEnemy(&EnemyList)) {
            std::fprintf(stderr, "InitEnemy failed for stage %d\n", int(stageNo));
            return false;
        }
    }
    for (int i = 0; i < MAX_SETUP_FRAMES && StageState.GameSubState == 0; ++i) {
        if (!RunFrame()) {
            return false;
        }
    }
    if (StageState.GameSubState != 1) {
        std::fprintf(stderr, "play did not begin on stage %d\n", int(stageNo));
        return false;
    }
    return true;
}

void LeaveStage() {
    StageState.StageResult = 1;
    StageState.GameState = -1;
    ExitGame();
}

bool RunFrame() { return velmora_test::RunLoop(1).end == velmora_test::LoopEnd::Frames; }

void HoldWalkKeys(uint64_t frame) {
    static const KeyCode legs[4] = {KEY_RIGHT, KEY_DOWN, KEY_LEFT, KEY_UP};
    // Frame 500 gives 500 / 160 = 3, the up key; frame 640 gives 4, which wraps to the right key
    // again.
    const KeyCode key = legs[(frame / WALK_LEG_FRAMES) % 4];
    for (KeyCode k : legs) {
        // Sets all four keys on every call, so the previous leg's key is released when the
        // direction turns.
        HeadlessSetKey(k, k == key);
    }
}

PlaySnapshot TakeSnapshot() {
    PlaySnapshot s;
    s.player = Player;
    s.stage = StageState;
    s.rand = RandState;
    std::memcpy(s.workPalette, WorkPalette, sizeof(s.workPalette));
    if (EnemyList.head != nullptr) {
        // Head and tail are end markers that carry no enemy, so the walk starts after one and
        // stops at the other.
        for (EnemyNode* n = EnemyList.head->next; n != nullptr && n != EnemyList.tail; n = n->next) {
            s.enemies.push_back(n->enemy);
        }
    }
    return s;
}

void RestoreSnapshot(const PlaySnapshot& s) {
    Player = s.player;
    StageState = s.stage;
    RandState = s.rand;
    std::memcpy(WorkPalette, s.workPalette, sizeof(WorkPalette));
    if (DisplayPalette != nullptr) {
        // Copying the colours back into WorkPalette does not reach the display's palette object,
        // so they are set there too.
        DispSetPaletteEntries(DisplayPalette, 0, 256, WorkPalette);
    }
    size_t i = 0;
    if (EnemyList.head != nullptr) {
        // Enemies go back by position, with the nodes and their links left alone. The list should
        // therefore hold the same nodes as when the snapshot was taken: extra nodes keep their
        // present contents, and surplus saved enemies are dropped.
        for (EnemyNode* n = EnemyList.head->next; n != nullptr && n != EnemyList.tail && i < s.enemies.size();
             n = n->next) {
            n->enemy = s.enemies[i++];
        }
    }
    HeadlessClearSoundCalls();
}

int32_t EnemyCount() { return EnemyList.count; }

int32_t VisibleEnemyCount() {
    int32_t visible = 0;
    if (EnemyList.head == nullptr) {
        return 0;
    }
    for (EnemyNode* n = EnemyList.head->next; n != nullptr && n != EnemyList.tail; n = n->next) {
        // Positions are 16.16 fixed point: the shift gives whole pixels, and the offsets move from
        // the actor's point to the sprite's left and top edges.
        const int32_t ex = (n->enemy.actor.screenPos.x >> 16) - 8;
        const int32_t ey = (n->enemy.actor.screenPos.y >> 16) - 16;
        // The lower bound lets a sprite 32 pixels across count while its last column or row is
        // still inside the 160-pixel view. A whole x of 167 gives ex 159 and counts; 168 gives 160
        // and does not.
        if (ex >= -31 && ex < 160 && ey >= -31 && ey < 160) {
            ++visible;
        }
    }
    return visible;
}
