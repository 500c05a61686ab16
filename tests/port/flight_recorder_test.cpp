// The flight recorder, end to end: the real game is played on an X server with real key presses, a
// screenshot is taken with F12 while the game is paused, and the game is closed with Escape. The run's
// user_data/last-run.replay, given to velmora-replay on a fresh copy of the same data, must replay the
// same game: as many frames, and at the screenshot's frame the very picture the real game showed.
#include <fstream>
#include <regex>
#include <sstream>
#include "game_process.h"
#include "platform/port/script.h"
#include "shown_picture.h"
#include "support/command_output.h"

namespace {

using namespace port;

struct Recording {
    std::string text;
    std::string screenshot;  // the path F12 wrote, relative to the data folder
    uint64_t screenshotFrame = 0;
    uint64_t endFrame = 0;
};

Recording ReadRecording(const fs::path& file) {
    Recording r;
    r.text = ReadAll(file);
    std::smatch m;
    if (std::regex_search(r.text, m, std::regex(R"(# F12: (\S+) shows frame (\d+))"))) {
        r.screenshot = m[1];
        r.screenshotFrame = std::stoull(m[2]);
    }
    if (std::regex_search(r.text, m, std::regex(R"(# The run ended after frame (\d+)\.)"))) {
        r.endFrame = std::stoull(m[1]);
    }
    return r;
}

// The `screen` or `palette` hash of a trace line; 0 when absent.
uint64_t TraceHash(const std::string& line, const char* name) {
    std::smatch m;
    if (std::regex_search(line, m, std::regex(std::string("\"") + name + "\":\"([0-9a-f]{16})\""))) {
        return std::stoull(m[1], nullptr, 16);
    }
    return 0;
}

// The picture as RGB bytes, read by ImageMagick (which reads both the PNG and the replay's BMP).
std::string Rgb(const fs::path& picture) { return CommandOutput("convert '" + picture.string() + "' rgb:-"); }

// The window's title as the X server holds it (UTF-8, which xdotool's search by name does not read).
std::string WindowTitle(const std::string& window) { return CommandOutput("xprop -id " + window + " _NET_WM_NAME"); }

// Plays a little: starts a game from the title, walks, raises the lamp, pauses, takes a screenshot and
// quits, each step once the game shows that it has taken the one before. How long the walking keys are
// held only decides what is played, and the recorder keeps whatever that is.
void Play(const fs::path& errors) {
    const std::string window = CommandOutput("xdotool search --name '^Velmora$' | head -n 1 | tr -d '\n'");
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(WaitForStillTitle());  // the ripple ends by itself
    ASSERT_TRUE(StartAGame());
    ASSERT_TRUE(WaitForTheLitStage());
    Xdo("keydown Right");
    Sleep(0.8);
    Tap("z", 0.3);
    Xdo("keyup Right");
    Tap("Down", 0.6);
    Xdo("keydown Left keydown Up");
    Sleep(0.5);
    Xdo("keyup Left keyup Up");
    Xdo("key space");  // pause: the picture stands still from here on
    ASSERT_TRUE(velmora_test::WaitUntil([&] { return WindowTitle(window).find("paused") != std::string::npos; },
                                        "the window's title to say paused"));
    Xdo("key F12");
    ASSERT_TRUE(velmora_test::WaitUntil(
        [&] { return ReadAll(errors).find("screenshot: user_data/screenshots/") != std::string::npos; },
        "the game to say where it saved the screenshot"));
    Xdo("key Escape");
}

TEST(FlightRecorder, TheRealGamesRunReplaysToTheSameGame) {
    if (!fs::exists(GAME_PROGRAM)) {
        GTEST_SKIP() << "this build has no SDL game program";
    }
    if (!HaveTools("xdotool xprop import convert")) {
        GTEST_SKIP() << "xdotool and ImageMagick are needed";
    }
    ASSERT_TRUE(fs::exists(REPLAY_PROGRAM)) << REPLAY_PROGRAM;
    const velmora_test::TempFolder temp("velmora-port-recorder");
    const fs::path& work = temp.path;
    MakeDataFolder(work / "played");
    MakeDataFolder(work / "replayed");

    {
        GameProcess game(GAME_PROGRAM, work / "played", work / "game-stderr.txt");
        ASSERT_TRUE(game.WaitForWindow()) << ReadAll(work / "game-stderr.txt");
        Play(work / "game-stderr.txt");
        ASSERT_FALSE(HasFatalFailure()) << ReadAll(work / "game-stderr.txt");
        ASSERT_EQ(game.WaitForExit(velmora_test::SAFETY_SECONDS), 0)
            << "the game did not close on Escape: " << ReadAll(work / "game-stderr.txt");
    }

    const fs::path recorded = work / "played" / "user_data" / "last-run.replay";
    ASSERT_TRUE(fs::exists(recorded));
    const Recording run = ReadRecording(recorded);
    ASSERT_GT(run.endFrame, 0u) << run.text;
    ASSERT_GT(run.screenshotFrame, 0u) << "no F12 note:\n" << run.text;
    ASSERT_LE(run.screenshotFrame, run.endFrame);
    EXPECT_NE(run.text.find("\nclock "), std::string::npos) << "the seed is kept";
    EXPECT_NE(run.text.find("\npress space\n"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("\npress escape\n"), std::string::npos) << run.text;

    // The replay tool's own reader takes the file, and it covers every frame of the run.
    ReplayScript script;
    std::string error;
    ASSERT_TRUE(LoadScript(recorded.c_str(), &script, &error)) << error;
    EXPECT_EQ(script.totalFrames, run.endFrame);
    EXPECT_TRUE(script.hasClock);

    const fs::path trace = work / "trace.jsonl";
    const fs::path shots = work / "shots";
    const std::string command = "'" + REPLAY_PROGRAM.string() + "' --data '" + (work / "replayed").string() +
                                "' --input '" + recorded.string() + "' --trace '" + trace.string() + "' --screens '" +
                                shots.string() + "' --every " + std::to_string(run.screenshotFrame) + " 2>/dev/null";
    ASSERT_EQ(Shell(command), 0) << command;

    std::vector<std::string> lines;
    std::istringstream in(ReadAll(trace));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), run.endFrame) << "the replay ran as many frames as the game";
    const std::string& atShot = lines[run.screenshotFrame - 1];
    EXPECT_EQ(TraceField(atShot, "sceneNo"), "1") << "the play never reached a game; the comparison would say little";
    EXPECT_EQ(TraceField(atShot, "pauseFlag"), "true") << "the replay paused where the game did";
    EXPECT_EQ(TraceField(lines.back(), "pauseFlag"), "true");

    char name[32];
    std::snprintf(name, sizeof name, "frame-%06llu.bmp", static_cast<unsigned long long>(run.screenshotFrame));
    const std::string shown = Rgb(work / "played" / run.screenshot);
    const std::string replayed = Rgb(shots / name);
    ASSERT_EQ(shown.size(), 320u * 240u * 3u) << "the screenshot is the 320x240 picture";
    ASSERT_EQ(replayed.size(), shown.size());
    size_t differing = 0;
    for (size_t i = 0; i < shown.size(); i += 3) {
        differing += shown.compare(i, 3, replayed, i, 3) != 0 ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u) << "pixels where the replay's frame " << run.screenshotFrame
                             << " differs from the real game's screenshot";

    // The recorder noted the real game's pictures of frame 1 and every 64th frame: the replay's, hash
    // for hash.
    ASSERT_GE(script.checks.size(), 3u) << run.text;
    EXPECT_EQ(script.checks[0].frame, 1u);
    for (const ScriptCheck& check : script.checks) {
        ASSERT_LE(check.frame, lines.size());
        const std::string& line = lines[check.frame - 1];
        EXPECT_EQ(TraceHash(line, "screen"), check.screen) << "frame " << check.frame;
        EXPECT_EQ(TraceHash(line, "palette"), check.palette) << "frame " << check.frame;
    }

    // velmora --replay plays the file in the window to its end, every noted picture the same, on a copy
    // of the data: the watcher's own record stays, and nothing is added to user_data/.
    MakeDataFolder(work / "watched");
    const fs::path watchedRecord = work / "watched" / "user_data" / "Record.dat";
    std::ofstream(watchedRecord, std::ios::binary) << std::string("\x07\0\0\0", 4);
    const fs::path output = work / "watch-output.txt";
    {
        GameProcess watch(GAME_PROGRAM, work / "watched", output, {}, {"--replay", recorded.string()});
        ASSERT_TRUE(watch.WaitForWindow()) << ReadAll(output);
        ASSERT_EQ(watch.WaitForExit(velmora_test::SAFETY_SECONDS), 0) << ReadAll(output);
    }
    EXPECT_NE(ReadAll(output).find("ended after frame " + std::to_string(run.endFrame) + " (" +
                                   std::to_string(script.checks.size()) + " recorded pictures checked, all the same)"),
              std::string::npos)
        << ReadAll(output);
    EXPECT_EQ(ReadAll(watchedRecord), std::string("\x07\0\0\0", 4));
    EXPECT_EQ(std::distance(fs::directory_iterator(work / "watched" / "user_data"), fs::directory_iterator()), 1);

    // Begun with another record, the title shows another number: the playback stops at the first noted
    // frame that differs and says so.
    std::string other = run.text;
    const std::string none = "# Record.dat at the start: none\n";
    ASSERT_NE(other.find(none), std::string::npos) << run.text;
    other.replace(other.find(none), none.size(), "# Record.dat at the start: 05000000\n");
    std::ofstream(work / "other.replay", std::ios::binary) << other;
    {
        GameProcess watch(GAME_PROGRAM, work / "watched", output, {}, {"--replay", (work / "other.replay").string()});
        ASSERT_TRUE(watch.WaitForWindow()) << ReadAll(output);
        EXPECT_EQ(watch.WaitForExit(velmora_test::SAFETY_SECONDS), 1) << ReadAll(output);
    }
    EXPECT_NE(ReadAll(output).find("left the recorded run at frame "), std::string::npos) << ReadAll(output);
}

}  // namespace
