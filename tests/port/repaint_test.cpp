// Repainting, end to end: the window is the screen. The real game stands still while another window has
// the focus; when another program's window over it goes away, it repaints from its back buffer, and what
// the screen shows must still be the picture the game last presented. Both display settings, in full
// screen and, after F11, in a window.
#include <fcntl.h>
#include <algorithm>
#include "game_process.h"
#include "shown_picture.h"
#include "support/command_output.h"
#include "support/file_builders.h"

namespace {

using namespace port;

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

class Repaint : public ::testing::TestWithParam<int> {};

TEST_P(Repaint, AnUncoveredWindowShowsTheGamesPictureAfterASwitchToo) {
    if (!fs::exists(GAME_PROGRAM)) {
        GTEST_SKIP() << "this build has no SDL game program";
    }
    if (!HaveTools("xdotool import convert xwininfo xmessage")) {
        GTEST_SKIP() << "xdotool, ImageMagick, xwininfo and xmessage are needed";
    }
    const int display = GetParam();
    const velmora_test::TempFolder temp("velmora-port-repaint");
    const fs::path& work = temp.path;
    MakeDataFolder(work);
    SettingFile{std::to_string(display)}.WriteTo(work);
    const fs::path errors = work / "game-stderr.txt";
    const std::string root = Trimmed(CommandOutput("xwininfo -root | awk '/Window id:/ {print $4}'"));
    ASSERT_FALSE(root.empty());

    GameProcess game(GAME_PROGRAM, work, errors);
    ASSERT_TRUE(game.WaitForWindow()) << ReadAll(errors);
    const std::string window = Trimmed(CommandOutput("xdotool search --name '^Velmora$' | head -n 1"));
    ASSERT_FALSE(window.empty());
    // The title once its ripple has ended: the picture the game presents stands still from here on.
    ASSERT_TRUE(WaitForStillTitle()) << ReadAll(errors);

    for (const bool fullScreen : {true, false}) {
        SCOPED_TRACE(fullScreen ? "full screen" : "a window");
        const std::string before = ScreenShowing(Native().stillTitle, fullScreen);
        if (!fullScreen) {
            Xdo("key F11");
            ASSERT_TRUE(velmora_test::WaitUntil([&] { return Screen() == before; }, "the still title in a window"));
        }
        // Another window takes the focus: the game stands still on its last picture.
        Xdo("windowfocus --sync " + root);

        // Another program's window covers part of it and goes: the game repaints while it stands still.
        const pid_t cover = fork();
        ASSERT_GE(cover, 0);
        if (cover == 0) {
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            execlp("xmessage", "xmessage", "-geometry", "400x300+50+50", "covering the game",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        Xdo("search --sync --name '^xmessage$' >/dev/null");
        const ::testing::AssertionResult covered = velmora_test::WaitUntil(
            [&] { return DifferingPixels(before, Screen()) > 0; }, "the covering window to show");
        kill(cover, SIGTERM);
        waitpid(cover, nullptr, 0);
        ASSERT_TRUE(covered);
        size_t differing = 0;
        EXPECT_TRUE(velmora_test::WaitUntil(
            [&] {
                differing = DifferingPixels(before, Screen());
                return differing == 0;
            },
            "the game to repaint its picture"))
            << differing << " pixels differ";

        Xdo("windowfocus --sync " + window);
    }
    Xdo("key Escape");
    EXPECT_EQ(game.WaitForExit(velmora_test::SAFETY_SECONDS), 0) << ReadAll(errors);
}

INSTANTIATE_TEST_SUITE_P(Displays, Repaint, ::testing::Values(0, 1), [](const ::testing::TestParamInfo<int>& info) {
    return info.param == 0 ? std::string("Display320") : std::string("Display640");
});

}  // namespace
