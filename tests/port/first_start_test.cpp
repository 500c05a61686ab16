// The first start, as a new player meets it: the game is started from some other folder (a file
// manager starts programs in the home folder), asked for --help, run on a machine without a sound card,
// and run with a picture missing. It finds its data beside itself, answers the command line, plays
// silently, and tells what is wrong in plain words.
#include <algorithm>
#include <sstream>
#include "game_process.h"
#include "shown_picture.h"

namespace {

using namespace port;

// A work folder with `game/`, a copy of the program beside a fresh copy of its data (so nothing is
// written into the build's own game folder), and `elsewhere/`, an empty folder to start it from.
struct FirstStart : ::testing::Test {
    velmora_test::TempFolder temp_{"velmora-port-first-start"};
    fs::path work;
    fs::path game;
    fs::path elsewhere;
    fs::path errors;

    void SetUp() override {
        if (!fs::exists(GAME_PROGRAM)) {
            GTEST_SKIP() << "this build has no SDL game program";
        }
        if (!HaveTools("xdotool timeout import convert")) {
            GTEST_SKIP() << "xdotool and ImageMagick are needed";
        }
        work = temp_.path;
        game = work / "game";
        elsewhere = work / "elsewhere";
        errors = work / "stderr.txt";
        MakeDataFolder(game);
        fs::create_directories(elsewhere);
        fs::copy_file(GAME_PROGRAM, game / "velmora");
    }

    // Starts the copied program from elsewhere/, waits for its still title, starts a game with Z when
    // asked and waits for the stage, and closes it with Escape. Answers the exit status.
    int PlayBriefly(std::vector<std::pair<std::string, std::string>> environment, bool startAGame) {
        GameProcess process(game / "velmora", elsewhere, errors, std::move(environment));
        if (!process.WaitForWindow()) {
            ADD_FAILURE() << "no window: " << ReadAll(errors);
            return -1;
        }
        EXPECT_TRUE(WaitForStillTitle()) << ReadAll(errors);
        if (startAGame) {
            EXPECT_TRUE(StartAGame());
            EXPECT_TRUE(WaitForTheStage()) << ReadAll(errors);
        }
        Xdo("key Escape");
        return process.WaitForExit(velmora_test::SAFETY_SECONDS);
    }

    // The last line of the trace velmora-replay writes for the recording of the run just played.
    std::string ReplayedLastFrame() {
        const fs::path replayed = work / "replayed";
        MakeDataFolder(replayed);
        const fs::path trace = work / "trace.jsonl";
        const std::string command = "'" + REPLAY_PROGRAM.string() + "' --data '" + replayed.string() + "' --input '" +
                                    (game / "user_data/last-run.replay").string() + "' --trace '" + trace.string() +
                                    "' 2>/dev/null";
        EXPECT_EQ(Shell(command), 0) << command;
        std::istringstream lines(ReadAll(trace));
        std::string line;
        std::string last;
        while (std::getline(lines, line)) {
            last = line;
        }
        return last;
    }
};

TEST_F(FirstStart, FromAnotherFolderTheGameFindsItsDataBesideItselfAndKeepsQuiet) {
    struct Case {
        const char* debug;       // VELMORA_DEBUG
        bool debugTextsPrinted;  // the game's own texts reach standard error
    };
    for (const Case c : {Case{"", false}, Case{"1", true}}) {
        SCOPED_TRACE(std::string("VELMORA_DEBUG=") + c.debug);
        fs::remove(game / "user_data/last-run.replay");
        ASSERT_EQ(PlayBriefly({{"VELMORA_DEBUG", c.debug}}, false), 0) << ReadAll(errors);
        EXPECT_TRUE(fs::exists(game / "user_data/last-run.replay")) << "the game did not run in its own folder";
        EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing is written where the game was started";
        const std::string said = ReadAll(errors);
        EXPECT_EQ(said.find("DDLoadPaletteFromFile成功") != std::string::npos, c.debugTextsPrinted) << said;
    }
}

TEST_F(FirstStart, WithTheDataInNeitherPlaceItSaysWhereItLooked) {
    const fs::path bare = work / "bare";
    fs::create_directories(bare);
    fs::copy_file(GAME_PROGRAM, bare / "velmora");
    GameProcess process(bare / "velmora", elsewhere, errors);
    EXPECT_EQ(process.WaitForExit(velmora_test::SAFETY_SECONDS), 1);
    const std::string said = ReadAll(errors);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "one line: " << said;
    EXPECT_NE(said.find("working folder " + elsewhere.string() + " "), std::string::npos) << said;
    EXPECT_NE(said.find("beside the program in " + bare.string() + "."), std::string::npos) << said;
}

TEST_F(FirstStart, TheCommandLine) {
    struct Case {
        const char* arguments;
        int status;
        const char* stream;  // where the answer goes: "out" or "err"
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {"--help",
         0,
         "out",
         {"Usage: velmora", "working folder:   " + elsewhere.string() + " (no data)",
          "program's folder: " + game.string() + " (holds the data)", "Escape", "F10", "F12", "user_data/Record.dat",
          "user_data/screenshots/", "user_data/options.ini", "F1", "--window", "VELMORA_DEBUG",
          "VELMORA_NO_MESSAGE_BOX", "VELMORA_PRESENT", "SDL_AUDIODRIVER"}},
        {"-h", 0, "out", {"Usage: velmora"}},
        {"--version", 0, "out", {"Velmora ", "(SDL 2."}},
        {"--frobnicate", 2, "err", {"velmora: unknown option --frobnicate\n", "Usage: velmora"}},
        {"--help=please", 2, "err", {"--help takes no value", "Usage: velmora"}},
        {"level3", 2, "err", {"unexpected argument level3", "Usage: velmora"}},
        {"-h", 0, "out", {"--replay FILE", "Space pauses it"}},
        {"--replay", 2, "err", {"--replay needs FILE", "Usage: velmora"}},
        {"--replay /nonexistent.replay", 2, "err", {"velmora: cannot play /nonexistent.replay: cannot open script"}},
        {"--replay /dev/null",
         2,
         "err",
         {"cannot play /dev/null: cannot open script /dev/null: it is not a plain file"}},
    };
    const fs::path out = work / "stdout.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // No window is needed for any of these: without a display the game itself could not start.
        const std::string command = "cd '" + elsewhere.string() + "' && env -u DISPLAY timeout 20 '" +
                                    (game / "velmora").string() + "' " + c.arguments + " >'" + out.string() + "' 2>'" +
                                    errors.string() + "'";
        EXPECT_EQ(Shell(command), c.status);
        const std::string answer = ReadAll(std::string(c.stream) == "out" ? out : errors);
        const std::string other = ReadAll(std::string(c.stream) == "out" ? errors : out);
        for (const std::string& words : c.says) {
            EXPECT_NE(answer.find(words), std::string::npos) << words << " in:\n" << answer;
        }
        EXPECT_EQ(other, "");
    }
}

TEST_F(FirstStart, WithoutASoundOutputTheGameStillPlays) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> environment;
    };
    const Case cases[] = {
        {"a driver that does not exist", {{"SDL_AUDIODRIVER", "no-such-driver"}}},
        {"a device that cannot be opened",
         {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", "/nonexistent-folder/sound.raw"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(PlayBriefly(c.environment, true), 0) << ReadAll(errors);
        const std::string said = ReadAll(errors);
        EXPECT_EQ(said.rfind("Velmora plays without sound: no sound output could be opened (", 0), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "one line: " << said;
        // The run reached a game, as its replay shows.
        EXPECT_EQ(TraceField(ReplayedLastFrame(), "sceneNo"), "1");
    }
}

TEST_F(FirstStart, AMissingPictureIsNamedInPlainWords) {
    fs::remove(game / "bmp" / "文字.bmp");
    GameProcess process(game / "velmora", elsewhere, errors);
    EXPECT_EQ(process.WaitForExit(velmora_test::SAFETY_SECONDS), 1);
    const std::string said = ReadAll(errors);
    const std::string plain = "Velmora could not start: its data file bmp/文字.bmp is missing from " + game.string();
    EXPECT_EQ(said.rfind(plain + ". ", 0), 0u) << said;
    // Then, for the developers, the game's own texts that led to it.
    EXPECT_NE(said.find("\n  LOADIMAGE_ERR\n"), std::string::npos) << said;
}

TEST_F(FirstStart, InADesktopSessionTheFailureWaitsInAMessageBox) {
    fs::remove(game / "bmp" / "文字.bmp");
    GameProcess process(game / "velmora", elsewhere, errors, {{"VELMORA_NO_MESSAGE_BOX", ""}});
    // The box's title is a UTF-8 property, which xdotool's search by name does not read.
    const std::string box = "$(xwininfo -root -children | awk '/\"Velmora error\"/ {print $1}')";
    ASSERT_TRUE(velmora_test::WaitUntil([&] { return Shell("test -n \"" + box + "\"") == 0; }, "the message box"))
        << ReadAll(errors);
    // A second for the game to end, which it must not do before the player has answered.
    EXPECT_EQ(process.WaitForExit(1), -1) << "the box did not wait for the player";
    // Its OK button answers Return.
    Xdo("windowfocus --sync " + box);
    Xdo("key Return");
    EXPECT_EQ(process.WaitForExit(velmora_test::SAFETY_SECONDS), 1);
}

}  // namespace
