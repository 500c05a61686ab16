// The flight recorder, end to end: the real game is played on an X server with real key presses, a
// screenshot is taken with F12 while the game is paused, and the game is closed with Escape. The run's
// user_data/last-run.replay, given to velmora-replay on a fresh copy of the same data, must replay the
// same game: as many frames, and at the screenshot's frame the very picture the real game showed.
#include <regex>
#include <sstream>
#include "game_process.h"
#include "support/command_output.h"
#include "replay/script.h"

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

// The picture as RGB bytes, read by ImageMagick (which reads both the PNG and the replay's BMP).
std::string Rgb(const fs::path& picture) {
    return CommandOutput("convert '" + picture.string() + "' rgb:-");
}

// Plays a little: starts a game from the title, walks, raises the lamp, pauses, takes a screenshot and
// quits. Times are generous; what the game made of them is what the recorder kept.
void Play() {
    Sleep(1.0);  // the title fades in
    for (int i = 0; i < 5; ++i) {
        Tap("z");  // A: the title lets go of its ripple, then starts the game
        Sleep(0.35);
    }
    Sleep(2.5);  // the title fades out, the stage fades in
    Xdo("keydown Right");
    Sleep(0.8);
    Tap("z", 0.3);
    Xdo("keyup Right");
    Tap("Down", 0.6);
    Xdo("keydown Left keydown Up");
    Sleep(0.5);
    Xdo("keyup Left keyup Up");
    Tap("space");  // pause: the picture stands still from here on
    Sleep(0.3);
    Tap("F12");
    Sleep(0.3);
    Tap("Escape");
}

TEST(FlightRecorder, TheRealGamesRunReplaysToTheSameGame) {
    if (!fs::exists(kGameProgram)) {
        GTEST_SKIP() << "this build has no SDL game program";
    }
    if (!HaveTools("xdotool convert")) {
        GTEST_SKIP() << "xdotool and ImageMagick are needed";
    }
    ASSERT_TRUE(fs::exists(kReplayProgram)) << kReplayProgram;
    const fs::path work = WorkFolder("velmora_port_recorder");
    fs::remove_all(work);
    MakeDataFolder(work / "played");
    MakeDataFolder(work / "replayed");

    {
        GameProcess game(kGameProgram, work / "played", work / "game-stderr.txt");
        ASSERT_TRUE(game.WaitForWindow()) << ReadAll(work / "game-stderr.txt");
        Play();
        ASSERT_EQ(game.WaitForExit(10), 0) << "the game did not close on Escape: " << ReadAll(work / "game-stderr.txt");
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
    const std::string command = "'" + kReplayProgram.string() + "' --data '" + (work / "replayed").string() +
                                "' --input '" + recorded.string() + "' --trace '" + trace.string() +
                                "' --screens '" + shots.string() + "' --every " +
                                std::to_string(run.screenshotFrame) + " 2>/dev/null";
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
    fs::remove_all(work);
}

}  // namespace
