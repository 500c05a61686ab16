// velmora --replay in the real game, on its X server: however the watching ends (a stop signal, the X
// server's connection lost, killed outright), no copy of the data stays in the temporary folder past the
// next start; and a game killed in the middle of a run leaves a recording that replays.
#include <csignal>
#include <string>
#include "game_process.h"
#include "platform/port/script.h"
#include "shown_picture.h"

namespace {

using namespace port;

class Watch : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(GAME_PROGRAM)) {
            GTEST_SKIP() << "this build has no SDL game program";
        }
        if (!HaveTools("xdotool")) {
            GTEST_SKIP() << "xdotool is needed";
        }
        MakeDataFolder(data);
        fs::create_directories(tmp);
        // Minutes of the title: long enough to be stopped while it plays.
        std::ofstream(recording) << "clock 0\n20000\n";
    }

    // The copies and lock files velmora --replay left in its temporary folder.
    std::vector<std::string> Left() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(tmp)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    velmora_test::TempFolder temp{"velmora-port-watch"};
    const fs::path data = temp.path / "data";
    const fs::path tmp = temp.path / "tmp";
    const fs::path recording = temp.path / "run.replay";
    const fs::path output = temp.path / "output.txt";
};

TEST_F(Watch, AStopSignalClosesTheGameAndRemovesTheCopy) {
    for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        GameProcess watch(GAME_PROGRAM, data, output, {{"TMPDIR", tmp.string()}}, {"--replay", recording.string()});
        ASSERT_TRUE(watch.WaitForWindow()) << ReadAll(output);
        EXPECT_EQ(Left().size(), 2u) << "the copy and its lock while it plays";
        watch.Signal(signal);
        EXPECT_EQ(watch.WaitForExit(20), 0) << ReadAll(output);
        EXPECT_NE(ReadAll(output).find("was closed at frame"), std::string::npos) << ReadAll(output);
        EXPECT_TRUE(Left().empty()) << Left().front();
    }
}

TEST_F(Watch, ALostXServerConnectionIsToldInPlainWordsAndRemovesTheCopy) {
    GameProcess watch(GAME_PROGRAM, data, output, {{"TMPDIR", tmp.string()}}, {"--replay", recording.string()});
    ASSERT_TRUE(watch.WaitForWindow()) << ReadAll(output);
    // Once the game shows its first picture it has started; a connection lost before that is told as a
    // start that failed.
    ASSERT_TRUE(
        velmora_test::WaitUntil([] { return FullScreenPicture(Screen()).find_first_not_of('\0') != std::string::npos; },
                                "the game's first picture on the screen"))
        << ReadAll(output);
    // The X server closes the game's connection, as when the session ends under it.
    Xdo("search --name '^Velmora$' windowkill");
    EXPECT_EQ(watch.WaitForExit(20), 1) << ReadAll(output);
    EXPECT_NE(ReadAll(output).find("Velmora stopped: the connection to its display was lost (X server "),
              std::string::npos)
        << ReadAll(output);
    EXPECT_TRUE(Left().empty()) << Left().front();
}

TEST_F(Watch, ACopyLeftByAKilledWatcherIsRemovedAtTheNextStart) {
    {
        GameProcess watch(GAME_PROGRAM, data, output, {{"TMPDIR", tmp.string()}}, {"--replay", recording.string()});
        ASSERT_TRUE(watch.WaitForWindow()) << ReadAll(output);
        watch.Signal(SIGKILL);
        EXPECT_EQ(watch.WaitForExit(20), -1);
    }
    ASSERT_EQ(Left().size(), 2u) << "a kill leaves it";
    // The next watcher, even one that finds no display for its window, clears it away.
    const std::string command = "cd '" + data.string() + "' && env -u DISPLAY TMPDIR='" + tmp.string() +
                                "' VELMORA_NO_MESSAGE_BOX=1 timeout 20 '" + GAME_PROGRAM.string() + "' --replay '" +
                                recording.string() + "' >/dev/null 2>&1";
    EXPECT_EQ(Shell(command), 1);
    EXPECT_TRUE(Left().empty()) << Left().front();
}

TEST_F(Watch, AGameKilledInTheMiddleOfItsRunLeavesARecordingThatReplays) {
    const fs::path file = data / "user_data" / "last-run.replay";
    ReplayScript script;
    std::string error;
    {
        GameProcess game(GAME_PROGRAM, data, output);
        ASSERT_TRUE(game.WaitForWindow()) << ReadAll(output);
        // The recorder writes its lines out every 256 frames: waited for until two such have come.
        for (int i = 0; i < 300 && !(LoadScript(file.c_str(), &script, &error) && script.totalFrames >= 512); ++i) {
            Sleep(0.1);
        }
        ASSERT_GE(script.totalFrames, 512u) << "the recording did not grow: " << error;
        game.Signal(SIGKILL);
        EXPECT_EQ(game.WaitForExit(20), -1);
    }
    ASSERT_TRUE(LoadScript(file.c_str(), &script, &error)) << error;
    EXPECT_GE(script.totalFrames, 512u);
    EXPECT_EQ(ReadAll(file).find("# The run ended"), std::string::npos) << "it was cut short";
    const fs::path replayed = temp.path / "replayed";
    MakeDataFolder(replayed);
    EXPECT_EQ(Shell("'" + REPLAY_PROGRAM.string() + "' --data '" + replayed.string() + "' --input '" + file.string() +
                    "' >/dev/null 2>&1"),
              0);
}

}  // namespace
