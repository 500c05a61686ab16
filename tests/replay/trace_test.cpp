// The trace: every field in its fixed order as valid JSON, and the capture of the game's state and
// sounds into one record.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "actors/enemy.h"
#include "actors/player.h"
#include "common/common.h"
#include "e2e/json_lite.h"
#include "flow/flow.h"
#include "graphics/graphics.h"
#include "platform/headless/headless.h"
#include "platform/sound.h"
#include "replay/trace.h"
#include "sound/sound.h"
#include "stage/stage.h"
#include "support/game_reset.h"

namespace {

// Checks the trace in its two halves. One half writes a filled TraceFrame with AppendTraceLine,
// reads the text back through JsonReader and compares member names by position and selected
// values. The other half sets the game's globals by hand, points the map, the enemy list and the
// sound groups at small local arrays, and compares what CaptureGameState and CaptureSounds take
// from them. The two captures differ in how they fill their target: the state capture replaces the
// enemies of the last frame, while the sound capture appends. The name tables below fix both the
// members and their order, so a field added to the trace needs the same place here.
const char* const TOP_FIELDS[] = {
    "frame",        "clock",        "sceneNo",      "titleState", "titlePhase",    "waveTimer",  "recordValue",
    "gameState",    "gameSubState", "stageResult",  "pauseFlag",  "paletteUpdate", "stageNo",    "lives",
    "lightGauge",   "exitChance",   "exitRevealed", "cameraX",    "cameraY",       "clearPhase", "bannerWidth",
    "bannerHeight", "deathPhase",   "deathTimer",   "player",     "enemies",       "tiles",      "sounds",
    "rng",          "screen",       "palette",
};
const char* const PLAYER_FIELDS[] = {"x", "y", "vx", "vy", "facing", "anim"};
const char* const ENEMY_FIELDS[] = {"x",     "y",     "facing",  "wait",    "behaviour", "appearance",
                                    "speed", "range", "counter", "targetX", "targetY",   "anim"};
const char* const TILE_FIELDS[] = {"closed", "opened", "exit"};

// N is deduced from the name table, so the expected count follows the table. The size is asserted
// before the loop because the loop indexes the members by the table's length. Names are compared
// position by position, so two swapped fields fail even though both are present. A failed ASSERT
// leaves this helper, not the test that called it.
template <size_t N>
void ExpectMembers(const JsonValue& object, const char* const (&names)[N], const char* where) {
    ASSERT_EQ(object.kind, JsonValue::OBJECT) << where;
    ASSERT_EQ(object.members.size(), N) << where;
    for (size_t i = 0; i < N; ++i) {
        EXPECT_EQ(object.members[i].first, names[i]) << where << " member " << i;
    }
}

// An animation is written as a bare array, so its meaning lies in the order alone: number, frame,
// tick. The pointer, kind and length are asserted first because the lines after them index the
// items.
void ExpectAnim(const JsonValue* anim, int64_t number, int64_t frame, int64_t tick) {
    ASSERT_NE(anim, nullptr);
    ASSERT_EQ(anim->kind, JsonValue::ARRAY);
    ASSERT_EQ(anim->items.size(), 3u);
    EXPECT_EQ(anim->items[0].integer, number);
    EXPECT_EQ(anim->items[1].integer, frame);
    EXPECT_EQ(anim->items[2].integer, tick);
}

// Builds a frame whose values sit at the edges of their types or differ from their neighbours, so
// a narrowed, sign-changed or misplaced field shows up in the written text. The expected values in
// the line test repeat these numbers and have to change with them.
TraceFrame SampleFrame() {
    TraceFrame f{};
    // Needs more than 32 bits: cut to 32 it would come out as 3197704724.
    f.frame = 123456789012ull;
    // The largest unsigned 32-bit value, which would be written as -1 if it passed through a
    // signed 32-bit integer. The rng value below is the same case.
    f.clock = 4294967295u;
    f.sceneNo = 1;
    f.titleState = -1;
    f.titlePhase = 3;
    f.waveTimer = 300;
    f.recordValue = 12;
    f.gameState = 1;
    f.gameSubState = 2;
    f.stageResult = 1;
    f.pauseFlag = true;
    f.paletteUpdate = false;
    f.stageNo = 7;
    f.lives = -1;
    f.lightGauge = 25500;
    f.exitChance = 40;
    f.exitRevealed = true;
    f.cameraX = 2047;
    f.cameraY = 0;
    f.clearPhase = 2;
    f.bannerWidth = 96;
    f.bannerHeight = 32;
    f.deathPhase = 4;
    f.deathTimer = 199;
    f.player.x = INT32_MIN;
    f.player.y = INT32_MAX;
    f.player.vx = -46340;
    f.player.vy = 46340;
    f.player.facing = 10;
    f.player.anim[0] = 3;
    f.player.anim[1] = 1;
    f.player.anim[2] = 59;
    // The two enemies differ in x (65536 and 131072), wait (100 and 99), behaviour and animation
    // tick (0 and 1), so an enemy written twice or in the wrong order is noticed.
    for (int i = 0; i < 2; ++i) {
        TraceEnemy e{};
        e.x = 65536 * (i + 1);
        e.y = -5;
        e.facing = 8;
        e.wait = 100 - i;
        e.behaviour = i;
        e.appearance = 2;
        e.speed = 26214;
        e.range = 128;
        e.counter = 84;
        e.targetX = 1 << 21;
        e.targetY = 3;
        e.anim[0] = 0;
        e.anim[1] = 1;
        e.anim[2] = i;
        f.enemies.push_back(e);
    }
    f.tilesClosed = 98;
    f.tilesOpened = 1;
    f.tilesExit = 1;
    f.sounds = {1, 2, 10};
    f.rng = 0xFFFFFFFFu;
    // The leading zeros matter here: a hex number written without padding would lose the first two
    // digits.
    f.screen = 0x00ab00000000000full;
    f.palette = 0xcbf29ce484222325ull;
    return f;
}

// Takes the sample frame through the writer and the JSON reader and compares the result with the
// numbers set in SampleFrame.
TEST(ReplayTrace, LineIsJsonWithEveryFieldInOrder) {
    std::string line;
    AppendTraceLine(&line, SampleFrame());
    // Asserted first because back() on an empty string is undefined and size() - 1 would wrap
    // around.
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\n');
    // The first newline found is also the last character, so the line holds exactly one.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line per frame";

    JsonValue v;
    ASSERT_TRUE(JsonReader::Parse(line, &v)) << line;
    ExpectMembers(v, TOP_FIELDS, "frame");

    EXPECT_EQ(v.Int("frame"), 123456789012ll);
    EXPECT_EQ(v.Int("clock"), 4294967295ll);
    EXPECT_EQ(v.Int("titleState"), -1);
    EXPECT_EQ(v.Int("lives"), -1);
    EXPECT_EQ(v.Int("cameraX"), 2047);
    EXPECT_EQ(v.Int("deathTimer"), 199);
    EXPECT_EQ(v.Int("rng"), 4294967295ll);
    // The kind is checked before the value so that a flag written as 0 or 1 instead of false or
    // true fails.
    for (const char* flag : {"pauseFlag", "paletteUpdate", "exitRevealed"}) {
        ASSERT_EQ(v.Find(flag)->kind, JsonValue::BOOL) << flag;
    }
    EXPECT_TRUE(v.Find("pauseFlag")->boolean);
    EXPECT_FALSE(v.Find("paletteUpdate")->boolean);
    EXPECT_TRUE(v.Find("exitRevealed")->boolean);

    const JsonValue& player = *v.Find("player");
    ExpectMembers(player, PLAYER_FIELDS, "player");
    EXPECT_EQ(player.Int("x"), INT32_MIN);
    EXPECT_EQ(player.Int("y"), INT32_MAX);
    EXPECT_EQ(player.Int("vx"), -46340);
    EXPECT_EQ(player.Int("facing"), 10);
    ExpectAnim(player.Find("anim"), 3, 1, 59);

    const JsonValue& enemies = *v.Find("enemies");
    ASSERT_EQ(enemies.kind, JsonValue::ARRAY);
    ASSERT_EQ(enemies.items.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const JsonValue& e = enemies.items[i];
        ExpectMembers(e, ENEMY_FIELDS, "enemy");
        EXPECT_EQ(e.Int("x"), 65536 * (i + 1));
        EXPECT_EQ(e.Int("y"), -5);
        EXPECT_EQ(e.Int("wait"), 100 - i);
        EXPECT_EQ(e.Int("behaviour"), i);
        EXPECT_EQ(e.Int("targetX"), 1 << 21);
        ExpectAnim(e.Find("anim"), 0, 1, i);
    }

    const JsonValue& tiles = *v.Find("tiles");
    ExpectMembers(tiles, TILE_FIELDS, "tiles");
    EXPECT_EQ(tiles.Int("closed"), 98);
    EXPECT_EQ(tiles.Int("opened"), 1);
    EXPECT_EQ(tiles.Int("exit"), 1);

    const JsonValue& sounds = *v.Find("sounds");
    ASSERT_EQ(sounds.kind, JsonValue::ARRAY);
    ASSERT_EQ(sounds.items.size(), 3u);
    EXPECT_EQ(sounds.items[0].integer, 1);
    EXPECT_EQ(sounds.items[1].integer, 2);
    EXPECT_EQ(sounds.items[2].integer, 10);

    // The two 64-bit values are strings of 16 lower-case hex digits, not JSON numbers; the sample
    // palette value would not fit a signed 64-bit integer.
    ASSERT_EQ(v.Find("screen")->kind, JsonValue::STRING);
    EXPECT_EQ(v.Find("screen")->text, "00ab00000000000f");
    EXPECT_EQ(v.Find("palette")->text, "cbf29ce484222325");
}

// A zeroed frame still has to give the full set of members, with empty arrays for enemies and
// sounds and sixteen zeros for the screen value.
TEST(ReplayTrace, EmptyListsAreStillWritten) {
    TraceFrame f{};
    f.frame = 1;
    std::string line;
    AppendTraceLine(&line, f);
    AppendTraceLine(&line, f);  // appends; the earlier line stays
    size_t first = line.find('\n');
    ASSERT_NE(first, std::string::npos);
    // The left side includes its newline, so equality means that the rest of the text is one
    // complete second line, identical to the first.
    EXPECT_EQ(line.substr(0, first + 1), line.substr(first + 1));
    JsonValue v;
    ASSERT_TRUE(JsonReader::Parse(line.substr(0, first), &v));
    ExpectMembers(v, TOP_FIELDS, "frame");
    EXPECT_EQ(v.Find("enemies")->kind, JsonValue::ARRAY);
    EXPECT_TRUE(v.Find("enemies")->items.empty());
    EXPECT_TRUE(v.Find("sounds")->items.empty());
    EXPECT_EQ(v.Find("screen")->text, "0000000000000000");
    EXPECT_FALSE(v.Find("pauseFlag")->boolean);
}

// The tests write straight into the game's globals, so the game is reset on both sides of each
// one: before, so that a test starts from a known state, and after, so that its values do not
// reach the next.
class ReplayCapture : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() { ResetGame(); }
};

TEST_F(ReplayCapture, ReadsTheGlobalsTheListAndTheGrid) {
    SceneNo = 1;
    TitleState = 0;
    TitlePhase = 2;
    WaveTimer = 17;
    RecordValue = 5;
    PauseFlag = true;
    PaletteUpdate = false;
    StageNo = 3;
    Lives = 1;
    ClearPhase = 1;
    BannerWidth = 40;
    BannerHeight = 32;
    DeathPhase = 0;
    DeathTimer = 9;
    RandState = 0xDEADBEEFu;
    StageState.GameState = -1;
    StageState.GameSubState = 4;
    StageState.StageResult = 2;
    StageState.LightGauge = 1000;
    StageState.exitChance = 15;
    StageState.exitRevealed = 7;  // any non-zero byte is revealed
    StageState.cameraX = 100;
    StageState.cameraY = 200;
    Player.body.pos = {5 << 16, 6 << 16};
    Player.body.vx = 65536;
    Player.body.vy = -65536;
    Player.body.facing = 2;
    Player.body.anim.number = 1;
    Player.body.anim.frame = 2;
    Player.body.anim.tick = 3;
    Player.probe.pos = {99, 99};  // the probe is not the player

    // A 4x2 grid: two closed, three opened, one exit.
    uint8_t row0[4] = {8, 9, 10, 0};
    uint8_t row1[4] = {9, 8, 9, 15};
    uint8_t* rows[2] = {row0, row1};
    // Going by the counts expected below, 8 is a closed tile (two of them), 9 an opened one
    // (three) and 10 the exit (one). The 0 and the 15 belong to none of the three counts.
    StageMap.rows = rows;
    StageMap.width = 4;
    StageMap.height = 2;

    // head <-> a <-> b <-> c <-> tail, in insertion order.
    EnemyNode nodes[5] = {};
    // Nodes 0 and 4 are the sentinels and have a null link on their outer side; nodes 1 to 3 carry
    // the enemies.
    for (int i = 0; i < 5; ++i) {
        nodes[i].next = i < 4 ? &nodes[i + 1] : nullptr;
        nodes[i].prev = i > 0 ? &nodes[i - 1] : nullptr;
    }
    nodes[0].enemy.speed = -1;  // the sentinels' enemy parts are never read
    nodes[4].enemy.speed = -1;
    // Each value is computed from i, so a captured enemy can be matched to its node. Node 2, for
    // example, has position 2000, 4000, wait 20, behaviour 1, appearance 1 and speed 26214.
    for (int i = 1; i <= 3; ++i) {
        Enemy& e = nodes[i].enemy;
        e.actor.pos = {i * 1000, i * 2000};
        e.actor.facing = 4;
        // The member order here is not the trace's order. For node 2 this sets frame 2, tick 3 and
        // number 0, which the capture has to turn into 0, 2, 3.
        e.actor.anim = {i, i + 1, nullptr, 0};  // frame, tick, table, number
        e.wait = i * 10;
        e.behaviour = static_cast<uint8_t>(i - 1);
        e.appearance = 3 - i;
        e.speed = 13107 * i;
        e.range = 32 + i;
        e.counter = i * 7;
        e.target = {i * 11, i * 13};
    }
    // Counts the enemies without the two sentinels.
    EnemyList.count = 3;
    EnemyList.head = &nodes[0];
    EnemyList.tail = &nodes[4];
    EnemyList.cursor = &nodes[4];

    // The frame number and the sounds are filled in beforehand because CaptureGameState must leave
    // both to its caller.
    TraceFrame f{};
    f.frame = 42;
    f.sounds = {9};
    CaptureGameState(&f);

    EXPECT_EQ(f.frame, 42u) << "left alone";
    ASSERT_EQ(f.sounds.size(), 1u) << "left alone";
    EXPECT_EQ(f.sceneNo, 1);
    EXPECT_EQ(f.titlePhase, 2);
    EXPECT_EQ(f.waveTimer, 17);
    EXPECT_EQ(f.recordValue, 5);
    EXPECT_EQ(f.gameState, -1);
    EXPECT_EQ(f.gameSubState, 4);
    EXPECT_EQ(f.stageResult, 2);
    EXPECT_TRUE(f.pauseFlag);
    EXPECT_FALSE(f.paletteUpdate);
    EXPECT_EQ(f.stageNo, 3);
    EXPECT_EQ(f.lives, 1);
    EXPECT_EQ(f.lightGauge, 1000);
    EXPECT_EQ(f.exitChance, 15);
    EXPECT_TRUE(f.exitRevealed);
    EXPECT_EQ(f.cameraX, 100);
    EXPECT_EQ(f.cameraY, 200);
    EXPECT_EQ(f.clearPhase, 1);
    EXPECT_EQ(f.bannerWidth, 40);
    EXPECT_EQ(f.deathTimer, 9);
    EXPECT_EQ(f.rng, 0xDEADBEEFu);
    EXPECT_EQ(f.player.x, 5 << 16);
    EXPECT_EQ(f.player.y, 6 << 16);
    EXPECT_EQ(f.player.vy, -65536);
    EXPECT_EQ(f.player.facing, 2);
    EXPECT_EQ(f.player.anim[0], 1);
    EXPECT_EQ(f.player.anim[1], 2);
    EXPECT_EQ(f.player.anim[2], 3);
    EXPECT_EQ(f.tilesClosed, 2);
    EXPECT_EQ(f.tilesOpened, 3);
    EXPECT_EQ(f.tilesExit, 1);
    ASSERT_EQ(f.enemies.size(), 3u);
    for (int i = 1; i <= 3; ++i) {
        // The sentinel at node 0 takes no place in the vector, so node i is found at index i - 1.
        const TraceEnemy& e = f.enemies[static_cast<size_t>(i - 1)];
        EXPECT_EQ(e.x, i * 1000);
        EXPECT_EQ(e.y, i * 2000);
        EXPECT_EQ(e.wait, i * 10);
        EXPECT_EQ(e.behaviour, i - 1);
        EXPECT_EQ(e.appearance, 3 - i);
        EXPECT_EQ(e.speed, 13107 * i);
        EXPECT_EQ(e.range, 32 + i);
        EXPECT_EQ(e.counter, i * 7);
        EXPECT_EQ(e.targetX, i * 11);
        EXPECT_EQ(e.targetY, i * 13);
        EXPECT_EQ(e.anim[0], 0);
        EXPECT_EQ(e.anim[1], i);
        EXPECT_EQ(e.anim[2], i + 1);
    }

    // Without a grid and a list (title, between stages) the counts are 0 and the list is empty; the
    // vectors are reused, not appended to.
    StageMap = StageMapRecord{};
    // These two assignments also drop the globals' pointers to the local rows and nodes. The same
    // f is captured into again while it still holds three enemies and the counts 2, 3 and 1, so
    // values left over from the first capture would show.
    EnemyList = EnemyListRecord{};
    CaptureGameState(&f);
    EXPECT_TRUE(f.enemies.empty());
    EXPECT_EQ(f.tilesClosed, 0);
    EXPECT_EQ(f.tilesOpened, 0);
    EXPECT_EQ(f.tilesExit, 0);
}

// Plays buffers from two groups and one outside them, mixed with other calls, and expects one
// group number for each play of a grouped buffer, in the order of the calls.
TEST_F(ReplayCapture, SoundsAreTheGroupsOfThePlayedBuffers) {
    SndDevice* device = SndCreateDevice();
    ASSERT_NE(device, nullptr);
    SndFormat format{1, 1, 22050, 22050, 1, 8, 0};
    SndBuffer* buffers[4];
    // The loop variable is a reference to the pointer, so each created buffer is stored in the
    // array itself.
    for (SndBuffer*& buffer : buffers) {
        buffer = SndCreateBuffer(device, format, 64);
        ASSERT_NE(buffer, nullptr);
    }
    // Buffers 0 and 1 share one group, so playing either must give SE_OPEN; buffer 2 stands alone
    // for SE_DEATH and buffer 3 stays outside.
    SndBuffer* openGroup[2] = {buffers[0], buffers[1]};
    SndBuffer* deathGroup[1] = {buffers[2]};
    SoundGroups[SE_OPEN].buffers = openGroup;
    SoundGroups[SE_OPEN].count = 2;
    SoundGroups[SE_DEATH].buffers = deathGroup;
    SoundGroups[SE_DEATH].count = 1;

    // Starts the record afresh, so that just the calls below are captured.
    HeadlessClearSoundCalls();
    SndStop(buffers[1]);
    SndPlay(buffers[1], false);
    SndPlay(buffers[2], false);
    SndSetVolume(buffers[0], -100);
    SndPlay(buffers[3], false);  // in no group: not a game sound
    SndPlay(buffers[0], true);

    // The 7 already in the vector has to survive, which shows that the capture appends. After it
    // come buffer 1 as SE_OPEN, buffer 2 as SE_DEATH and the looping buffer 0 as SE_OPEN again:
    // repeats are kept, and the stop and the volume change add nothing.
    std::vector<int32_t> sounds = {7};
    CaptureSounds(&sounds);
    std::vector<int32_t> expected = {7, SE_OPEN, SE_DEATH, SE_OPEN};
    EXPECT_EQ(sounds, expected);
    // Since the calls stay recorded, a caller that captures once per frame has to clear them in
    // between, or the same sounds are reported again.
    EXPECT_FALSE(HeadlessSoundCalls().empty()) << "the record is cleared by the caller, not here";

    for (SndBuffer* buffer : buffers) {
        SndReleaseBuffer(buffer);
    }
    SndReleaseDevice(device);
}

}  // namespace
