// The title through velmora-replay: its phases on the virtual clock, the clock's start value, and the
// tool's own answers to bad scripts, bad options and a game that cannot start.
#include <gtest/gtest.h>

#include <set>

#include "e2e/replay_run.h"
#include "support/temp_folder.h"

namespace {

using namespace e2e;

// Runs the built replay tool as a separate process and judges it by its exit status, its standard
// error and the trace it writes. Tests that need game data make their own GameCopy and mostly go
// through RunReplay, which writes the script, runs the tool and parses the trace into frames
// counted from 1. Where frames are looked up by number, the status and frame count are asserted
// first, because Frame throws when the number is out of range. The title tests check trace fields
// frame by frame; the tool tests cover refused input, help, a failed start and the frame limit.
TEST(E2eTitle, FadesInRipplesAndWaits) {
    GameCopy game;
    // Space on the title is not a pause.
    Outcome run = RunReplay(game, "99\npress space\n301\n", "--clock 5000");
    ASSERT_EQ(run.status, 0) << run.errors;
    // 99 + 301 frames; the space press falls before frame 100, in the middle of the ripple.
    ASSERT_EQ(run.frames.size(), 400u);

    std::string fadedPalette = Frame(run, 45).Find("palette")->text;
    for (size_t k = 1; k <= 400; ++k) {
        const JsonValue& f = Frame(run, k);
        SCOPED_TRACE("frame " + std::to_string(k));
        ASSERT_EQ(f.Int("frame"), static_cast<int64_t>(k));
        // Frame 1 shows the start value itself and each later frame adds 11 ms, so frame 400 shows
        // 5000 + 11 * 399 = 9389.
        EXPECT_EQ(f.Int("clock"), 5000 + 11 * static_cast<int64_t>(k - 1));
        EXPECT_EQ(f.Int("sceneNo"), 0);
        EXPECT_EQ(f.Int("titleState"), 1);
        EXPECT_EQ(f.Int("recordValue"), 0);
        EXPECT_FALSE(f.Find("pauseFlag")->boolean);
        EXPECT_TRUE(Sounds(f).empty());
        EXPECT_TRUE(f.Find("enemies")->items.empty());
        EXPECT_EQ(Nested(f, "tiles", "closed"), 0);
        // 45 frames of fade-in, 300 of ripple, then waiting.
        int64_t phase = k < 45 ? 0 : (k < 345 ? 1 : 2);
        EXPECT_EQ(f.Int("titlePhase"), phase);
        EXPECT_EQ(f.Find("paletteUpdate")->boolean, k < 45);
        // The timer stands at 300 through the fade-in, then drops by one a frame: 299 at frame 46,
        // 1 at frame 344, and 0 from frame 345, where the waiting phase begins.
        int64_t wave = k <= 45 ? 300 : (k < 345 ? 300 - static_cast<int64_t>(k - 45) : 0);
        EXPECT_EQ(f.Int("waveTimer"), wave);
        if (k >= 45) {
            EXPECT_EQ(f.Find("palette")->text, fadedPalette) << "the palette stands once faded in";
        }
        // Frames 347 to 400 are compared with frame 346; the first waiting frame, 345, is not held
        // to that picture.
        if (k > 346) {
            EXPECT_EQ(f.Find("screen")->text, Frame(run, 346).Find("screen")->text) << "a still title";
        }
    }
    EXPECT_EQ(Frame(run, 1).Int("rng"), 5000) << "seeded with the start clock";
    // The fade-in brightens the palette step by step.
    std::set<std::string> fadeSteps;
    for (size_t k = 1; k <= 45; ++k) {
        fadeSteps.insert(Frame(run, k).Find("palette")->text);
    }
    // The set drops repeats, so up to 14 of the 45 frames may show a palette already seen.
    EXPECT_GT(fadeSteps.size(), 30u);
    // The logo ripples: the picture changes during the ripple.
    EXPECT_NE(Frame(run, 100).Find("screen")->text, Frame(run, 101).Find("screen")->text);
}

TEST(E2eTitle, ClockFromTheOptionOrTheScript) {
    GameCopy game;
    struct {
        const char* script;
        const char* extra;
        int64_t first;
        // Two frames after the first, so first + 22. In the last row 4294967290 + 22 = 4294967312,
        // and less 2^32 that is 16.
        int64_t third;
    } cases[] = {
        {"3\n", "", 0, 22},
        {"clock 77\n3\n", "", 77, 99},
        {"clock 77\n3\n", "--clock 123", 123, 145},
        // The millisecond clock wraps; the frames keep their 11 ms.
        {"3\n", "--clock 4294967290", 4294967290, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + c.extra);
        Outcome run = RunReplay(game, c.script, c.extra);
        ASSERT_EQ(run.status, 0) << run.errors;
        ASSERT_EQ(run.frames.size(), 3u);
        // The rows fix the order of choice: the option beats the script's clock line, and with
        // neither the clock starts at 0.
        EXPECT_EQ(Frame(run, 1).Int("clock"), c.first);
        EXPECT_EQ(Frame(run, 3).Int("clock"), c.third);
        EXPECT_EQ(Frame(run, 1).Int("rng"), c.first);
    }
}

TEST(E2eTool, BadScriptsAndOptionsStopBeforeTheGame) {
    GameCopy game;
    struct {
        const char* script;
        const char* extra;
        const char* message;
    } cases[] = {
        {"10\n\n5 left jump\n", "", "line 3"},
        {"# fine\nleft\n", "", "line 2"},
        {"0\n", "", "line 1"},
        {"5 joy=1,2\n", "", "line 1"},
        {"clock tomorrow\n", "", "line 1"},
        {"10\n", "--screens shots", "--every"},
        {"10\n", "--every 5", "--screens"},
        {"10\n", "--frames 0", "--frames"},
        {"10\n", "--clock -1", "--clock"},
        {"10\n", "--refresh 0", "--refresh 0: a rate of 1 to 1000 Hz"},
        {"10\n", "--refresh 1001", "--refresh 1001"},
        {"10\n", "--refresh 85Hz", "--refresh 85Hz"},
        {"10\n", "--speed 2", "--speed"},
        {"10\n", "--apng run.png --every 0", "--every"},
        {"10\n", "--apng run.png --from 8 --to 4", "--from 8 comes after --to 4"},
        {"10\n", "--apng run.png --scale 5", "--scale"},
        {"10\n", "--scale 2", "--scale is for --apng"},
        {"10\n", "--from 2", "--every, --from and --to choose pictures"},
        {"10\n", "--apng /nonexistent-folder/run.png", "cannot create the animated picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + c.extra);
        Outcome run = RunReplay(game, c.script, c.extra);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        // RunReplay deletes any earlier trace and asks for a new one on each run, so a file found
        // here could only come from this row.
        EXPECT_FALSE(fs::exists(game.file("trace.jsonl"))) << "nothing was started";
    }

    // A data folder that does not exist.
    std::string command = Quote(REPLAY_TOOL) + " --data " + Quote(game.file("nowhere").string()) + " --input " +
                          Quote(game.file("script.txt").string()) + " 2>" + NOWHERE;
    // The script file still holds the last row's "10", which is well formed, so the missing data
    // folder is what the tool must refuse.
    EXPECT_EQ(RunCommand(command), 2);
}

TEST(E2eTool, HelpNamesEveryOptionAndTheScript) {
    const velmora_test::TempFolder folder("velmora-help");
    const fs::path out = folder.path / "help.txt";
    std::string command = Quote(REPLAY_TOOL) + " --help > " + Quote(out.string());
    // Only standard output is redirected to the file, so the help has to be printed there, and
    // asking for it counts as success.
    EXPECT_EQ(RunCommand(command), 0);
    std::string help = ReadFile(out);
    for (const char* word : {"--data", "--clock", "--input", "--frames", "--trace", "--refresh", "--screens", "--every",
                             "--apng", "--scale", "--from", "--to", "press", "joy=", "clock MS", "#"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
}

TEST(E2eTool, StartUpFailureEndsWithTheGameStatus) {
    GameCopy game;
    // Only the private copy loses its pictures; the source data stays whole for the other tests.
    fs::remove_all(game.data() / "bmp");
    Outcome run = RunReplay(game, "100\n");
    EXPECT_NE(run.status, 0);
    // 2 is the status the tool gives for bad scripts and options, so a failed start must be told
    // apart from it.
    EXPECT_NE(run.status, 2) << "the tool itself had nothing to complain about";
    EXPECT_TRUE(run.frames.empty()) << "no frame was shown";
    EXPECT_FALSE(run.errors.empty()) << "the failure text reaches standard error";
}

TEST(E2eTool, FramesOptionStopsEarlyOrRunsOn) {
    GameCopy game;
    Outcome shorter = RunReplay(game, "100\n", "--frames 10");
    ASSERT_EQ(shorter.status, 0) << shorter.errors;
    EXPECT_EQ(shorter.frames.size(), 10u);
    Outcome longer = RunReplay(game, "20 left\n", "--frames 60");
    ASSERT_EQ(longer.status, 0) << longer.errors;
    ASSERT_EQ(longer.frames.size(), 60u);
    EXPECT_EQ(Frame(longer, 60).Int("frame"), 60);
    // The script ends at frame 20, and frame 60 lies within the ripple, which the first test
    // places at frames 45 to 344.
    EXPECT_EQ(Frame(longer, 60).Int("titlePhase"), 1) << "the title ran on past the script";
}

}  // namespace
