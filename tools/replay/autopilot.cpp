// velmora-autopilot: plays the game by itself on the memory device and prints the replay script of what
// it did, so that fixtures such as "clear stage 1, then lose every life" can be made again whenever the
// game's course changes.
//
// It walks the grid by breadth-first search: towards the nearest floor tile beside a closed object, faces
// the object and opens it; once the exit is out, to the exit. It keeps clear of tiles next to enemies
// while it clears a stage; afterwards it walks into the enemies until the game is over.
#include <unistd.h>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "actors/enemy.h"
#include "actors/player.h"
#include "common/common.h"
#include "flow/flow.h"
#include "platform/headless/headless.h"
#include "platform/port/script.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

enum class Goal { Clear, Record };

struct Pilot {
    Goal goal = Goal::Record;
    int clearStages = 1;  // stages to clear before seeking the enemies
    uint64_t maxFrames = 20000;
    uint64_t frame = 0;          // frames shown so far
    std::vector<uint32_t> keys;  // keys[i]: held in frame i + 1
    bool closing = false;
    uint64_t stopAt = 0;                    // 0: not yet known
    std::set<std::pair<int, int>> givenUp;  // closed objects it could not reach
    std::pair<int, int> target{-1, -1};
    int targetFrames = 0;
};

Pilot P;

constexpr int DCOL[4] = {1, -1, 0, 0};
constexpr int DROW[4] = {0, 0, 1, -1};
constexpr uint32_t DKEY[4] = {SCRIPT_KEY_RIGHT, SCRIPT_KEY_LEFT, SCRIPT_KEY_DOWN, SCRIPT_KEY_UP};
constexpr int32_t DFACE[4] = {FACE_RIGHT, FACE_LEFT, FACE_DOWN, FACE_UP};

int Wrap(int v, int n) { return ((v % n) + n) % n; }

bool Walkable(int col, int row) {
    return TileAttributes[TileAt(Wrap(col, StageMap.width), Wrap(row, StageMap.height)) & 15] == 0;
}

// An enemy's centre within `radius` tiles of (col, row), on the wrapping grid.
bool EnemyNear(int col, int row, int radius) {
    if (!EnemyList.head) {
        return false;
    }
    const int w = StageMap.width;
    const int h = StageMap.height;
    for (const EnemyNode* n = EnemyList.head->next; n && n != EnemyList.tail; n = n->next) {
        int ecol = n->enemy.actor.centre.x >> 21;
        int erow = n->enemy.actor.centre.y >> 21;
        int dc = std::abs(Wrap(ecol - col + w / 2, w) - w / 2);
        int dr = std::abs(Wrap(erow - row + h / 2, h) - h / 2);
        if (dc <= radius && dr <= radius) {
            return true;
        }
    }
    return false;
}

// Moves the box towards offset 8 inside its tile on one axis.
uint32_t Centre(int offset, uint32_t lessKey, uint32_t moreKey) { return offset < 8 ? lessKey : moreKey; }

uint32_t PlayStep(bool seekEnemies) {
    const Actor& body = Player.body;
    if (body.anim.number == ANIM_ACTION) {
        return 0;  // the lamp is raised; nothing moves until it is lowered
    }
    const int w = StageMap.width;
    const int h = StageMap.height;
    const int px = body.pos.x >> 16;
    const int py = body.pos.y >> 16;
    // The tile the box mostly stands on, and the box's offset in it (8 is the middle).
    const int col = Wrap(px + 8, w * 32) >> 5;
    const int row = Wrap(py + 8, h * 32) >> 5;
    const int offX = Wrap(px + 8, w * 32) - col * 32 - 8;
    const int offY = Wrap(py + 8, h * 32) - row * 32 - 8;

    std::vector<int> from(static_cast<size_t>(w * h), -2);
    std::deque<int> queue;
    const int start = row * w + col;
    from[static_cast<size_t>(start)] = -1;
    queue.push_back(start);
    int goal = -1;
    int objectSide = -1;  // direction from the goal tile to its closed object
    while (!queue.empty()) {
        int cur = queue.front();
        queue.pop_front();
        int c = cur % w;
        int r = cur / w;
        bool found = false;
        if (seekEnemies) {
            found = EnemyNear(c, r, 0);
        } else if (StageState.exitRevealed) {
            found = TileAt(c, r) == TILE_EXIT;
        } else {
            for (int d = 0; d < 4 && !found; ++d) {
                int oc = Wrap(c + DCOL[d], w);
                int orow = Wrap(r + DROW[d], h);
                if (TileAt(oc, orow) == TILE_CLOSED && !P.givenUp.count({oc, orow})) {
                    found = true;
                    objectSide = d;
                }
            }
        }
        if (found) {
            goal = cur;
            break;
        }
        for (int d = 0; d < 4; ++d) {
            int nc = Wrap(c + DCOL[d], w);
            int nr = Wrap(r + DROW[d], h);
            size_t next = static_cast<size_t>(nr * w + nc);
            if (from[next] != -2 || !Walkable(nc, nr) || (!seekEnemies && EnemyNear(nc, nr, 1))) {
                continue;
            }
            from[next] = cur;
            queue.push_back(static_cast<int>(next));
        }
    }
    if (goal < 0) {
        return DKEY[(P.frame / 40) % 4];  // boxed in: wander until a way opens
    }
    std::pair<int, int> target{goal % w, goal / w};
    if (target != P.target) {
        P.target = target;
        P.targetFrames = 0;
    }
    if (++P.targetFrames > 600 && objectSide >= 0) {
        P.givenUp.insert({Wrap(target.first + DCOL[objectSide], w), Wrap(target.second + DROW[objectSide], h)});
        P.targetFrames = 0;
    }
    if (goal == start) {
        if (seekEnemies) {
            return DKEY[(P.frame / 60) % 4];
        }
        if (objectSide < 0) {  // on the exit: to its middle
            if (offX != 8) {
                return Centre(offX, SCRIPT_KEY_RIGHT, SCRIPT_KEY_LEFT);
            }
            return offY != 8 ? Centre(offY, SCRIPT_KEY_DOWN, SCRIPT_KEY_UP) : 0;
        }
        // Beside the object: face it (one step, which stays in this tile) and raise the lamp.
        bool near = offX >= 4 && offX <= 12 && offY >= 4 && offY <= 12;
        if (near && body.facing == DFACE[objectSide]) {
            return SCRIPT_KEY_Z;
        }
        if (near && offX == 8 && offY == 8) {
            return DKEY[objectSide];
        }
        if (offX != 8) {
            return Centre(offX, SCRIPT_KEY_RIGHT, SCRIPT_KEY_LEFT);
        }
        return Centre(offY, SCRIPT_KEY_DOWN, SCRIPT_KEY_UP);
    }
    int step = goal;
    while (from[static_cast<size_t>(step)] != start) {
        step = from[static_cast<size_t>(step)];
    }
    int d = 0;
    while (d < 3 && !(Wrap(col + DCOL[d], w) == step % w && Wrap(row + DROW[d], h) == step / w)) {
        ++d;
    }
    // Line up across the way first, so the box fits between the walls.
    if (d < 2 && offY != 8) {
        return Centre(offY, SCRIPT_KEY_DOWN, SCRIPT_KEY_UP);
    }
    if (d >= 2 && offX != 8) {
        return Centre(offX, SCRIPT_KEY_RIGHT, SCRIPT_KEY_LEFT);
    }
    return DKEY[d];
}

// The keys for the next frame, from what the game holds now.
uint32_t Decide() {
    const bool seekEnemies = P.goal == Goal::Record && StageNo > P.clearStages;
    if (SceneNo == 0) {
        // A fresh title: press A on every other frame (a press is a change) until the game starts;
        // after a lost game, the title is where the run ends.
        if (seekEnemies || StageNo > P.clearStages) {
            return 0;
        }
        return (TitlePhase == 1 || TitlePhase == 2) && (P.frame % 2) ? SCRIPT_KEY_Z : 0;
    }
    if (StageState.GameState != 1) {
        return 0;
    }
    if (StageState.GameSubState == 2) {
        return (P.frame % 2) ? SCRIPT_KEY_Z : 0;  // the stage-clear banner waits for A
    }
    if (StageState.GameSubState != 1) {
        return 0;
    }
    return PlayStep(seekEnemies);
}

bool Finished() {
    if (P.goal == Goal::Clear) {
        // A few frames into the next stage.
        return StageNo > P.clearStages && StageState.GameState == 1;
    }
    return SceneNo == 0 && TitleState == 1 && StageNo > P.clearStages;
}

void FrameHook(void*) {
    if (P.closing) {
        return;
    }
    ++P.frame;
    if (P.stopAt == 0 && Finished()) {
        P.stopAt = P.frame + 10;
    }
    if (P.frame >= P.maxFrames || (P.stopAt != 0 && P.frame >= P.stopAt)) {
        P.closing = true;
        WinPostMessage(MSG_KEYDOWN, KEY_ESCAPE, 0);
        return;
    }
    uint32_t keys = Decide();
    P.keys.push_back(keys);
    for (const ScriptHeldKey& held : ScriptHeldKeys) {
        HeadlessSetKey(held.key, (keys & held.bit) != 0);
    }
}

void PrintScript(uint32_t clock) {
    std::printf("clock %u\n", clock);
    size_t i = 0;
    while (i < P.keys.size()) {
        size_t j = i;
        while (j < P.keys.size() && P.keys[j] == P.keys[i]) {
            ++j;
        }
        std::printf("%zu", j - i);
        for (const ScriptHeldKey& held : ScriptHeldKeys) {
            if (P.keys[i] & held.bit) {
                std::printf(" %s", held.name);
            }
        }
        std::printf("\n");
        i = j;
    }
}

bool ParseNumber(const char* text, uint64_t max, uint64_t* out) {
    std::string_view view(text);
    auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), *out);
    return !view.empty() && ec == std::errc() && end == view.data() + view.size() && *out <= max;
}

const char USAGE[] =
    "Usage: velmora-autopilot --data DIR --clock MS [--until clear|record] [--stages N] [--frames N]\n"
    "Plays the game by itself and prints the replay script of what it did (with its clock line).\n"
    "  --until clear   stop a few frames into the stage after N cleared stages\n"
    "  --until record  clear N stages, then walk into the enemies until the game is over and the title\n"
    "                  (with the new record) shows; the default\n"
    "  --stages N      stages to clear first (default 1)\n"
    "  --frames N      give up after N frames (default 20000)\n"
    "The data folder is used as the game's working directory: a lost game writes its record there.\n"
    "A summary goes to standard error; the exit status is 0 when the goal was reached, 1 otherwise.\n";

}  // namespace

int main(int argc, char** argv) {
    std::string data;
    uint64_t clock = 0;
    bool haveClock = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg(argv[i]);
        uint64_t n = 0;
        if (arg == "--help") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (i + 1 >= argc) {
            std::fputs(USAGE, stderr);
            return 2;
        }
        const char* value = argv[++i];
        if (arg == "--data") {
            data = value;
        } else if (arg == "--clock" && ParseNumber(value, 0xFFFFFFFFull, &clock)) {
            haveClock = true;
        } else if (arg == "--until" && std::string_view(value) == "clear") {
            P.goal = Goal::Clear;
        } else if (arg == "--until" && std::string_view(value) == "record") {
            P.goal = Goal::Record;
        } else if (arg == "--stages" && ParseNumber(value, 1000, &n) && n > 0) {
            P.clearStages = static_cast<int>(n);
        } else if (arg == "--frames" && ParseNumber(value, UINT64_MAX, &n) && n > 0) {
            P.maxFrames = n;
        } else {
            std::fputs(USAGE, stderr);
            return 2;
        }
    }
    if (data.empty() || !haveClock) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    if (chdir(data.c_str()) != 0) {
        std::fprintf(stderr, "velmora-autopilot: cannot enter %s\n", data.c_str());
        return 2;
    }
    HeadlessReset();
    HeadlessOfferModes(true, true);
    HeadlessSetRefreshRate(60, true);
    HeadlessSetClock(static_cast<uint32_t>(clock));
    HeadlessSetFrameHook(FrameHook, nullptr);
    P.keys.push_back(0);  // frame 1 holds nothing
    int status = WinMain();
    P.keys.resize(P.frame);
    PrintScript(static_cast<uint32_t>(clock));
    bool reached = P.stopAt != 0;
    std::fprintf(stderr, "velmora-autopilot: %s after %llu frames (status %d, stage %d, lives %d, record %d)\n",
                 reached ? "goal reached" : "gave up", static_cast<unsigned long long>(P.frame), status, StageNo, Lives,
                 RecordValue);
    return reached && status == 0 ? 0 : 1;
}
