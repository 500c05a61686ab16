// The game through velmora-replay: starting a game, walking and opening, pausing, closing with Escape at
// any point, the joystick, and runs that repeat byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "e2e/replay_run.h"
#include "platform/port/fnv.h"

namespace {

using namespace e2e;

// A in the ripple ends it (frame 46); A again starts the game (frame 48).
const std::string START = "45\n1 z\n1\n1 z\n";
// ... then the title's fade-out, its leave frame and the stage's fade-in: frame 140 is the first of play.
const std::string TO_PLAY = START + "91\n";
// START is 45 + 1 + 1 + 1 = 48 frames and TO_PLAY adds 91, so a script built on TO_PLAY has used
// 139 frames and whatever is appended to it begins at frame 140.
constexpr size_t FIRST_PLAY_FRAME = 140;

// The fields of the stage's world in two trace lines are equal; *what names the first that is not.
bool SameWorld(const JsonValue& a, const JsonValue& b, std::string* what) {
    // The list's order decides which field is named when several differ. The pause flag and the
    // sounds are left out, because the pause test expects those to change while the world stands
    // still.
    for (const char* field :
         {"player", "enemies", "tiles", "lightGauge", "rng", "exitChance", "cameraX", "cameraY", "screen", "palette"}) {
        const JsonValue* x = a.Find(field);
        const JsonValue* y = b.Find(field);
        // A field absent from either line counts as a difference, so a trace that lost a field
        // cannot pass as equal.
        if (!x || !y || Canonical(*x) != Canonical(*y)) {
            *what = field;
            return false;
        }
    }
    return true;
}

TEST(E2eGame, StartsAGameWithA) {
    GameCopy game;
    // 139 frames up to play and 60 idle ones make the 199 asserted below.
    Outcome run = RunReplay(game, TO_PLAY + "60\n", "--clock 1000");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.frames.size(), 199u);

    EXPECT_EQ(Frame(run, 46).Int("titlePhase"), 2) << "A in the ripple ends it";
    EXPECT_EQ(Frame(run, 46).Int("waveTimer"), 0);
    const JsonValue& start = Frame(run, 48);
    EXPECT_EQ(Sounds(start), std::vector<int64_t>{1}) << "the door";
    EXPECT_EQ(start.Int("titlePhase"), 3);
    EXPECT_EQ(start.Int("stageNo"), 1);
    EXPECT_EQ(start.Int("lives"), 2);
    EXPECT_TRUE(start.Find("paletteUpdate")->boolean);
    // The search begins at 49, one past the frame where the door sounds. FirstFrame answers 0 when
    // nothing matches, which cannot be mistaken for a hit because frames count from 1.
    EXPECT_EQ(FirstFrame(
                  run, [](const JsonValue& f) { return HasSound(f, 1); }, 49),
              0u)
        << "one door only";

    // 45 frames of fade-out, then the frame that leaves the title.
    EXPECT_EQ(FirstFrame(run, [](const JsonValue& f) { return f.Int("sceneNo") == 1; }), 94u);
    // The fade-out covers frames 49 to 93 (48 + 45), frame 94 leaves the title, and frame 95 is
    // the first to show the stage set up.
    EXPECT_EQ(Frame(run, 93).Int("titleState"), -1);
    EXPECT_EQ(Frame(run, 94).Int("titleState"), 0);

    const JsonValue& setUp = Frame(run, 95);
    EXPECT_EQ(setUp.Int("gameState"), 1);
    EXPECT_EQ(setUp.Int("gameSubState"), 0);
    EXPECT_EQ(Nested(setUp, "tiles", "closed"), 100);
    EXPECT_EQ(Nested(setUp, "tiles", "opened"), 0);
    EXPECT_EQ(Nested(setUp, "tiles", "exit"), 0);
    EXPECT_FALSE(setUp.Find("enemies")->items.empty());
    EXPECT_EQ(setUp.Int("lightGauge"), 25500);
    EXPECT_EQ(setUp.Int("exitChance"), 0);
    EXPECT_FALSE(setUp.Find("exitRevealed")->boolean);
    EXPECT_EQ(setUp.Int("stageResult"), 0);
    EXPECT_TRUE(setUp.Find("paletteUpdate")->boolean);

    // The stage fades in for 45 frames, then play runs the light down by 4 a frame.
    EXPECT_EQ(Frame(run, 138).Int("gameSubState"), 0);
    // The fade-in takes frames 95 to 139. Its last frame already reports the play state, but the
    // light has not begun to fall: the loop below expects 25496 at frame 140 and 25260 at frame
    // 199.
    EXPECT_EQ(Frame(run, 139).Int("gameSubState"), 1);
    EXPECT_FALSE(Frame(run, 139).Find("paletteUpdate")->boolean);
    for (size_t k = FIRST_PLAY_FRAME; k <= 199; ++k) {
        EXPECT_EQ(Frame(run, k).Int("lightGauge"), 25500 - 4 * static_cast<int64_t>(k - 139)) << "frame " << k;
        EXPECT_EQ(Frame(run, k).Int("gameSubState"), 1) << "frame " << k;
    }
}

TEST(E2eGame, WalksAndOpensObjects) {
    GameCopy game;
    Outcome run = RunReplay(game, ScriptFirstFrames(Fixture("clear_and_lose.txt"), 700));
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.frames.size(), 700u);

    // Wherever one arrow alone is held in play, the player faces that way and steps one pixel (the
    // fixture never walks into a wall).
    ReplayScript script;
    // The script is parsed here a second time, apart from the run, so that each trace frame can be
    // matched with the keys held in it.
    std::string error;
    ASSERT_TRUE(ParseScript(Fixture("clear_and_lose.txt"), &script, &error)) << error;
    // Facing is one bit per direction, and y grows downwards, so up is -1. The steps are in
    // pixels; the trace holds positions and speeds in 1/65536 of a pixel, hence the factor 65536
    // below.
    struct {
        uint32_t key;
        int64_t facing;
        int64_t dx;
        int64_t dy;
    } arrows[] = {{SCRIPT_KEY_LEFT, 1, -1, 0},
                  {SCRIPT_KEY_RIGHT, 2, 1, 0},
                  {SCRIPT_KEY_UP, 4, 0, -1},
                  {SCRIPT_KEY_DOWN, 8, 0, 1}};
    int steps = 0;
    // Each frame is compared with the one before it, so the first pair is 139 and 140.
    for (size_t k = FIRST_PLAY_FRAME; k <= run.frames.size(); ++k) {
        const JsonValue& before = Frame(run, k - 1);
        const JsonValue& now = Frame(run, k);
        uint32_t keys = ScriptInputAt(script, k).keys;
        for (const auto& arrow : arrows) {
            // The keys must equal the arrow exactly, so a frame with two arrows or with a button
            // held as well is skipped. So is one whose previous frame had animation 1, the raised
            // lamp, where no step is expected.
            if (keys != arrow.key || before.Find("player")->Find("anim")->items[0].integer == 1) {
                continue;
            }
            SCOPED_TRACE("frame " + std::to_string(k));
            EXPECT_EQ(Nested(now, "player", "facing"), arrow.facing);
            EXPECT_EQ(Nested(now, "player", "vx"), arrow.dx * 65536);
            EXPECT_EQ(Nested(now, "player", "vy"), arrow.dy * 65536);
            // One pixel, on a world that wraps at a power of two of at least one tile.
            int64_t dx = Nested(now, "player", "x") - Nested(before, "player", "x") - arrow.dx * 65536;
            int64_t dy = Nested(now, "player", "y") - Nested(before, "player", "y") - arrow.dy * 65536;
            EXPECT_EQ(dx % (32 << 16), 0);
            EXPECT_EQ(dy % (32 << 16), 0);
            ++steps;
        }
    }
    // Without a minimum the loop would also pass if its filter let no frame through.
    EXPECT_GT(steps, 100);

    int openings = 0;
    int releases = 0;
    for (size_t k = FIRST_PLAY_FRAME; k <= run.frames.size(); ++k) {
        const JsonValue& before = Frame(run, k - 1);
        const JsonValue& now = Frame(run, k);
        int64_t opened = 0;
        int64_t appeared = 0;
        // The sounds are counted, not just looked for, so that two objects opened in one frame
        // change the expected totals by two.
        for (int64_t id : Sounds(now)) {
            opened += id == 2;
            appeared += id == 3;
        }
        SCOPED_TRACE("frame " + std::to_string(k));
        int64_t closedBefore = Nested(before, "tiles", "closed");
        // Opened objects and the exit are added together because an opening may uncover the exit,
        // which is counted apart from the opened ones.
        int64_t shownBefore = Nested(before, "tiles", "opened") + Nested(before, "tiles", "exit");
        // Every lid sound is one closed object fewer and one opened (or the exit) more.
        EXPECT_EQ(Nested(now, "tiles", "closed"), closedBefore - opened);
        EXPECT_EQ(Nested(now, "tiles", "opened") + Nested(now, "tiles", "exit"), shownBefore + opened);
        size_t enemiesBefore = before.Find("enemies")->items.size();
        const std::vector<JsonValue>& enemies = now.Find("enemies")->items;
        EXPECT_EQ(enemies.size(), enemiesBefore + static_cast<size_t>(appeared));
        if (opened > 0) {
            ++openings;
            EXPECT_EQ(now.Find("player")->Find("anim")->items[0].integer, 1) << "the lamp is raised";
            // The frame's usual loss of 4 still applies, then each object gives 3000, up to the
            // full 25500. From 23260 the sum would be 26256, so the gauge stops at 25500. These
            // 561 frames can drain at most 2244, so each opening here ends at the cap.
            EXPECT_EQ(now.Int("lightGauge"), std::min<int64_t>(25500, before.Int("lightGauge") - 4 + 3000 * opened));
            // Until the exit is revealed, an opening must raise exitChance. Once it is revealed,
            // the added 100 lets the chance stay the same or drop by up to 99.
            EXPECT_GT(now.Int("exitChance") + (now.Find("exitRevealed")->boolean ? 100 : 0), before.Int("exitChance"));
        } else {
            EXPECT_EQ(now.Int("lightGauge"), before.Int("lightGauge") - 4);
        }
        if (appeared > 0) {
            ++releases;
            // The enemy let out waits 100 frames; it has waited one already.
            EXPECT_EQ(enemies.back().Int("wait"), 99);
        }
    }
    EXPECT_GE(openings, 5);
    EXPECT_GE(releases, 1);
}

TEST(E2eGame, PauseFreezesTheStageAndResumes) {
    GameCopy game;
    // Up, then left; Space before frame 160 and again before frame 190.
    Outcome run =
        RunReplay(game, TO_PLAY + "8 up\n12 left\npress space\n30 left\npress space\n20 left\n", "--clock 1000");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.frames.size(), 209u);

    const JsonValue& last = Frame(run, 159);
    EXPECT_FALSE(last.Find("pauseFlag")->boolean);
    // Left stays held through the pause, so an unmoved player also shows that the arrow is
    // ignored. Each frame is compared with 159, the last before the pause, not with its neighbour,
    // so a slow drift would add up and show.
    for (size_t k = 160; k <= 189; ++k) {
        const JsonValue& f = Frame(run, k);
        SCOPED_TRACE("frame " + std::to_string(k));
        EXPECT_TRUE(f.Find("pauseFlag")->boolean);
        EXPECT_EQ(Sounds(f), k == 160 ? std::vector<int64_t>{5} : std::vector<int64_t>{});
        std::string what;
        EXPECT_TRUE(SameWorld(f, last, &what)) << what << " moved while paused";
    }
    const JsonValue& resumed = Frame(run, 190);
    EXPECT_FALSE(resumed.Find("pauseFlag")->boolean);
    EXPECT_EQ(Sounds(resumed), std::vector<int64_t>{5});
    EXPECT_EQ(resumed.Int("lightGauge"), last.Int("lightGauge") - 4) << "on from where it stopped";
    // Left is still held on the resuming frame, so play takes its one-pixel step at once.
    EXPECT_EQ(Nested(resumed, "player", "x"), Nested(last, "player", "x") - 65536);
    EXPECT_NE(resumed.Int("rng"), last.Int("rng"));
}

TEST(E2eGame, EscapeClosesAtAnyPoint) {
    const std::string fixture = Fixture("clear_and_lose.txt");
    // The frames member is the number of frames before the press, which is how many the trace must
    // hold; the 100 frames scripted after it must not run. For the stage fade-in that is 48 + 60 =
    // 108, inside frames 95 to 139, and for the pause 139 + 20 + 10 = 169.
    struct {
        const char* where;
        std::string script;
        size_t frames;
    } cases[] = {
        {"before the first frame", "press escape\n100\n", 0},
        {"title fade-in", "10\npress escape\n100\n", 10},
        {"title ripple", "200\npress escape\n100\n", 200},
        {"stage fade-in", START + "60\npress escape\n100\n", 108},
        {"paused", TO_PLAY + "20 left\npress space\n10\npress escape\n100\n", 169},
        {"caught", ScriptFirstFrames(fixture, 1500) + "press escape\n100\n", 1500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // The frame counts all differ, so each case gets a game copy with its own name and the
        // record check cannot see another case's data.
        GameCopy game(std::string("escape-") + std::to_string(c.frames));
        Outcome run = RunReplay(game, c.script);
        EXPECT_EQ(run.status, 0) << run.errors;
        ASSERT_EQ(run.frames.size(), c.frames);
        EXPECT_FALSE(fs::exists(game.data() / "user_data" / "Record.dat")) << "Escape writes no record";
    }
    // The last two cases really were where they say.
    GameCopy game("escape-check");
    // The same scripts without the Escape end on the frame at which it was pressed, so the last
    // trace line shows the state it interrupted.
    Outcome paused = RunReplay(game, TO_PLAY + "20 left\npress space\n10\n");
    ASSERT_EQ(paused.frames.size(), 169u);
    EXPECT_TRUE(paused.frames.back().Find("pauseFlag")->boolean);
    Outcome caught = RunReplay(game, ScriptFirstFrames(fixture, 1500));
    ASSERT_EQ(caught.frames.size(), 1500u);
    EXPECT_EQ(caught.frames.back().Int("gameSubState"), 3);
    EXPECT_NE(caught.frames.back().Int("deathPhase"), 0);
}

TEST(E2eGame, JoystickPlaysLikeTheKeyboard) {
    GameCopy game;
    Outcome keys = RunReplay(game, TO_PLAY + "8 up\n32 left\n", "--clock 1000", "keys.jsonl");
    // Button 1 is A; the stick's full deflection is a direction.
    Outcome stick = RunReplay(game,
                              "45\n1 joy=32768,32768,1\n1 joy=32768,32768,0\n1 joy=32768,32768,1\n"
                              "91 joy=32768,32768,0\n8 joy=32768,0,0\n32 joy=0,32768,0\n",
                              "--clock 1000", "stick.jsonl");
    ASSERT_EQ(keys.status, 0) << keys.errors;
    ASSERT_EQ(stick.status, 0) << stick.errors;
    ASSERT_EQ(keys.frames.size(), 179u);
    EXPECT_EQ(Sounds(Frame(stick, 48)), std::vector<int64_t>{1});
    // Frame 147 is the last of the 8 steps up, so 32 frames of left lie between it and 179.
    EXPECT_EQ(Nested(Frame(stick, 179), "player", "x"), Nested(Frame(stick, 147), "player", "x") - 32 * 65536);
    EXPECT_TRUE(keys.traceText == stick.traceText) << "the same game, frame for frame";
}

// The pixels of a written picture, top row first.
std::vector<uint8_t> BmpPixels(const fs::path& path) {
    std::string bytes = ReadFile(path);
    std::vector<uint8_t> pixels;
    // The pixels follow the 14-byte file header, the 40-byte info header and a palette of 256
    // entries of 4 bytes, so they start at 1078.
    const size_t at = 14 + 40 + 1024;
    // A file of any size but 77878 bytes gives an empty result, which the caller's size check
    // reports.
    if (bytes.size() != at + 320 * 240) {
        return pixels;
    }
    // The file keeps its bottom row first, so reading rows 239 down to 0 puts the top row first.
    // The index must be signed for the loop to end. Rows need no padding, as 320 is a multiple of
    // 4.
    for (int y = 239; y >= 0; --y) {
        pixels.insert(pixels.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + y * 320),
                      bytes.begin() + static_cast<std::ptrdiff_t>(at + (y + 1) * 320));
    }
    return pixels;
}

TEST(E2eDeterminism, SameRunTwiceGivesTheSameTraceAndPictures) {
    GameCopy game;
    const std::string script = ScriptFirstFrames(Fixture("clear_and_lose.txt"), 700);
    Outcome first =
        RunReplay(game, script, "--screens " + Quote(game.file("one").string()) + " --every 50", "one.jsonl");
    Outcome second =
        RunReplay(game, script, "--screens " + Quote(game.file("two").string()) + " --every 50", "two.jsonl");
    ASSERT_EQ(first.status, 0) << first.errors;
    ASSERT_EQ(second.status, 0) << second.errors;
    ASSERT_EQ(first.frames.size(), 700u);
    EXPECT_TRUE(first.traceText == second.traceText) << "traces differ";

    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(game.file("one"))) {
        names.insert(entry.path().filename().string());
    }
    // One picture every 50 frames of 700 makes 14. With the name check in the loop below, this
    // also rules out extra files.
    ASSERT_EQ(names.size(), 14u);
    std::set<std::string> distinct;
    for (size_t k = 50; k <= 700; k += 50) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06zu.bmp", k);
        SCOPED_TRACE(name);
        ASSERT_TRUE(names.count(name));
        EXPECT_EQ(ReadFile(game.file("one") / name), ReadFile(game.file("two") / name));
        // The picture is the one the trace hashed.
        std::vector<uint8_t> pixels = BmpPixels(game.file("one") / name);
        ASSERT_EQ(pixels.size(), 320u * 240u);
        // The hash depends on byte order, so it matches only if the rows run from the top down. It
        // covers the pixel indices and not the file's palette.
        EXPECT_EQ(HashHex(Fnv1a64(pixels.data(), pixels.size())), Frame(first, k).Find("screen")->text);
        distinct.insert(Frame(first, k).Find("screen")->text);
    }
    EXPECT_GT(distinct.size(), 3u) << "the pictures show a game going on";

    // Another start clock is another game.
    Outcome other = RunReplay(game, script, "--clock 2000", "other.jsonl");
    ASSERT_EQ(other.status, 0) << other.errors;
    EXPECT_NE(Frame(other, 200).Int("rng"), Frame(first, 200).Int("rng"));
}

TEST(E2eDeterminism, DoubledDisplayGivesTheSameTrace) {
    GameCopy small("display-320");
    GameCopy large("display-640");
    // The display mode has to be in the data folder before the run starts; the two copies keep it
    // from reaching the small display's run.
    WriteFile(large.data() / "Setting.ini", "[Display]\r\nMode=1\r\n");
    const std::string script = ScriptFirstFrames(Fixture("clear_and_lose.txt"), 1500);
    Outcome a = RunReplay(small, script);
    Outcome b = RunReplay(large, script);
    ASSERT_EQ(a.status, 0) << a.errors;
    ASSERT_EQ(b.status, 0) << b.errors;
    ASSERT_EQ(a.frames.size(), 1500u);
    // The trace text includes the screen hash of each frame, so equal text means equal pictures as
    // well as equal game state.
    EXPECT_TRUE(a.traceText == b.traceText) << "the 640x480 display shows the same 320x240 pictures";
}

}  // namespace
