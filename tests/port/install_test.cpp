// Installing: `cmake --install` puts the launcher, the program, the data, the menu entry and the icon in
// their places under a prefix; the launcher makes the player's own data folder on the first start, runs
// the game there, and keeps the player's settings on later starts.
#include <sys/stat.h>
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
    const fs::path log = work / "install.txt";
    ASSERT_EQ(Shell("cmake --install '" VELMORA_BINARY_DIR "' --prefix '" + prefix.string() + "' >'" + log.string() +
                    "' 2>&1"),
              0)
        << ReadAll(log);

    const fs::path launcher = prefix / "bin" / "velmora";
    ASSERT_TRUE(fs::exists(launcher)) << "no launcher: is cmake/install.cmake included by the top-level "
                                         "CMakeLists.txt?";
    struct stat info {};
    ASSERT_EQ(stat(launcher.c_str(), &info), 0);
    EXPECT_NE(info.st_mode & S_IXUSR, 0u) << "the launcher is executable";
    for (const char* part : {"libexec/velmora/velmora", "bin/velmora-replay", "share/velmora/Setting.ini",
                             "share/velmora/bmp", "share/velmora/wave", "share/velmora/data",
                             "share/velmora/icon/velmora.bmp", "share/icons/hicolor/64x64/apps/velmora.png"}) {
        EXPECT_TRUE(fs::exists(prefix / part)) << part;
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

}  // namespace
