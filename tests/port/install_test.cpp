// Installing: `cmake --install` puts the launcher, the program, the data, the menu entry, the icons, the
// listing and the manual pages in their places under a prefix; the launcher makes the player's own data
// folder on the first start, runs the game there, and keeps the player's settings on later starts; the
// installed replay tool plays the installed data as the built one plays the generated data.
#include <sys/stat.h>
#include "e2e/golden_trace.h"
#include "game_process.h"
#include "support/file_builders.h"

namespace {

using namespace port;

// Starts the installed launcher with the given environment, lets the game come up, and closes it with
// Escape. Answers the exit status.
int RunLauncher(const fs::path& launcher, const fs::path& where, const fs::path& errors,
                std::vector<std::pair<std::string, std::string>> environment) {
    GameProcess game(launcher, where, errors, std::move(environment));
    if (!game.WaitForWindow()) {
        ADD_FAILURE() << "no window: " << ReadAll(errors);
        return -1;
    }
    Sleep(0.5);
    Tap("Escape");
    return game.WaitForExit(10);
}

// Installs this build under `prefix`; false, with what cmake said, when it fails.
::testing::AssertionResult Install(const fs::path& prefix) {
    const fs::path log = prefix.parent_path() / "install.txt";
    if (Shell("cmake --install '" VELMORA_BINARY_DIR "' --prefix '" + prefix.string() + "' >'" + log.string() +
              "' 2>&1") != 0) {
        return ::testing::AssertionFailure() << ReadAll(log);
    }
    return ::testing::AssertionSuccess();
}

TEST(Install, TheLauncherRunsTheGameFromThePlayersOwnFolder) {
    if (!fs::exists(GAME_PROGRAM)) {
        GTEST_SKIP() << "this build has no SDL game program";
    }
    if (!HaveTools("xdotool cmake")) {
        GTEST_SKIP() << "xdotool and cmake are needed";
    }
    const velmora_test::TempFolder temp("velmora-port-install");
    const fs::path& work = temp.path;
    const fs::path prefix = work / "prefix";
    ASSERT_TRUE(Install(prefix));

    const fs::path launcher = prefix / "bin" / "velmora";
    ASSERT_TRUE(fs::exists(launcher)) << "no launcher: is cmake/install.cmake included by the top-level "
                                         "CMakeLists.txt?";
    struct stat info {};
    ASSERT_EQ(stat(launcher.c_str(), &info), 0);
    EXPECT_NE(info.st_mode & S_IXUSR, 0u) << "the launcher is executable";
    for (const char* part :
         {"libexec/velmora/velmora", "bin/velmora-replay", "share/velmora/Setting.ini", "share/velmora/bmp",
          "share/velmora/wave", "share/velmora/data", "share/velmora/icon/velmora.bmp", "share/man/man6/velmora.6",
          "share/man/man6/velmora-replay.6", "share/metainfo/example.velmora.Velmora.metainfo.xml"}) {
        EXPECT_TRUE(fs::exists(prefix / part)) << part;
    }
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_TRUE(fs::exists(prefix / "share/icons/hicolor" / name / "apps/velmora.png")) << name;
    }
    EXPECT_FALSE(fs::exists(prefix / "share/velmora/user_data")) << "the record lives with each player";
    const std::string desktop = ReadAll(prefix / "share/applications/velmora.desktop");
    EXPECT_NE(desktop.find("\nExec=\"" + launcher.string() + "\"\n"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("\nIcon=velmora\n"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("\nType=Application\n"), std::string::npos) << desktop;

    // First start: the folder is made under ~/.local/share, and the game runs from it (its flight
    // recorder writes there). Started from elsewhere, as a menu would.
    const fs::path home = work / "home";
    const fs::path mine = home / ".local/share/velmora";
    fs::create_directories(home);
    const fs::path errors = work / "launcher-stderr.txt";
    const std::vector<std::pair<std::string, std::string>> plain = {{"HOME", home.string()}, {"XDG_DATA_HOME", ""}};
    ASSERT_EQ(RunLauncher(launcher, work, errors, plain), 0) << ReadAll(errors);
    EXPECT_TRUE(fs::is_directory(mine / "user_data"));
    EXPECT_TRUE(fs::exists(mine / "user_data/last-run.replay")) << "the game did not run in the player's folder";
    EXPECT_EQ(ReadAll(mine / "Setting.ini"), ReadAll(prefix / "share/velmora/Setting.ini"));
    EXPECT_TRUE(fs::exists(mine / "bmp" / "アクセサリ.bmp"));
    EXPECT_FALSE(fs::exists(work / "user_data")) << "nothing is written where the launcher was started";

    // Later starts keep what the player changed: the 640x480 setting stays.
    const SettingFile chosen{"1"};
    chosen.WriteTo(mine);
    ASSERT_EQ(RunLauncher(launcher, work, errors, plain), 0) << ReadAll(errors);
    EXPECT_EQ(ReadAll(mine / "Setting.ini"), chosen.Text());

    // XDG_DATA_HOME, when set, is the place.
    const fs::path xdg = work / "xdg";
    ASSERT_EQ(RunLauncher(launcher, work, errors, {{"HOME", home.string()}, {"XDG_DATA_HOME", xdg.string()}}), 0)
        << ReadAll(errors);
    EXPECT_TRUE(fs::exists(xdg / "velmora/user_data/last-run.replay"));
}

// The installed programs from their installed places: the launcher answers --version as the game does,
// and the installed replay tool plays the fixture game on a copy of the installed data exactly as the
// golden trace has it.
TEST(Install, TheInstalledProgramsRunFromTheirPlaces) {
    if (!fs::exists(GAME_PROGRAM)) {
        GTEST_SKIP() << "this build has no SDL game program";
    }
    if (!HaveTools("cmake")) {
        GTEST_SKIP() << "cmake is needed";
    }
    const velmora_test::TempFolder temp("velmora-port-installed");
    const fs::path& work = temp.path;
    const fs::path prefix = work / "prefix";
    ASSERT_TRUE(Install(prefix));

    const fs::path home = work / "home", said = work / "version.txt", built = work / "built-version.txt";
    fs::create_directories(home);
    ASSERT_EQ(Shell("HOME='" + home.string() + "' XDG_DATA_HOME= '" + (prefix / "bin/velmora").string() +
                    "' --version >'" + said.string() + "' 2>&1"),
              0)
        << ReadAll(said);
    ASSERT_EQ(Shell("'" + GAME_PROGRAM.string() + "' --version >'" + built.string() + "' 2>&1"), 0);
    EXPECT_EQ(ReadAll(said), ReadAll(built));
    EXPECT_EQ(ReadAll(said).rfind("Velmora ", 0), 0u) << ReadAll(said);

    const fs::path data = work / "data", trace = work / "trace.jsonl", errors = work / "replay-stderr.txt";
    fs::copy(prefix / "share/velmora", data, fs::copy_options::recursive);
    fs::create_directories(data / "user_data");
    ASSERT_EQ(Shell("'" + (prefix / "bin/velmora-replay").string() + "' --data '" + data.string() +
                    "' --input '" VELMORA_SOURCE_DIR "/tests/e2e/clear_and_lose.txt' --trace '" + trace.string() +
                    "' 2>'" + errors.string() + "'"),
              0)
        << ReadAll(errors);
    e2e::Outcome run;
    std::istringstream lines(ReadAll(trace));
    for (std::string line; std::getline(lines, line);) {
        JsonValue frame;
        ASSERT_TRUE(JsonReader::Parse(line, &frame)) << "trace line " << run.frames.size() + 1;
        run.frames.push_back(std::move(frame));
    }
    std::string golden;
    ASSERT_TRUE(e2e::ReadGzip(VELMORA_SOURCE_DIR "/tests/e2e/clear_and_lose.golden.gz", &golden));
    const e2e::GoldenTrace course = e2e::ParseGolden(golden);
    ASSERT_EQ(course.error, "");
    EXPECT_EQ(e2e::FirstDifference(course, run), "");
}

}  // namespace
