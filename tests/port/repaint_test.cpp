// Repainting, end to end: the window is the screen. The real game stands still while another window has
// the focus; when another program's window over it goes away, it repaints from its back buffer, and what
// the screen shows must still be the picture the game last presented. Both display settings, in full
// screen and, after F11, in a window.
#include <fcntl.h>
#include <algorithm>
#include "game_process.h"
#include "support/command_output.h"
#include "support/file_builders.h"

namespace {

using namespace port;

// The whole screen as RGB bytes, as the X server holds it.
std::string Screen() { return CommandOutput("import -window root -depth 8 rgb:- 2>/dev/null"); }

size_t DifferingPixels(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return std::max(a.size(), b.size()) / 3;
    }
    size_t differing = 0;
    for (size_t i = 0; i + 3 <= a.size(); i += 3) {
        differing += a.compare(i, 3, b, i, 3) != 0 ? 1 : 0;
    }
    return differing;
}

size_t LitPixels(const std::string& rgb) {
    size_t lit = 0;
    for (size_t i = 0; i + 3 <= rgb.size(); i += 3) {
        lit += (rgb[i] | rgb[i + 1] | rgb[i + 2]) != 0 ? 1 : 0;
    }
    return lit;
}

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
    if (!HaveTools("xdotool import xwininfo xmessage")) {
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
    Sleep(2.0);  // the title fades in

    for (const char* shape : {"full screen", "a window"}) {
        SCOPED_TRACE(shape);
        if (std::string(shape) == "a window") {
            Tap("F11");
            Sleep(0.8);
        }
        // Another window takes the focus: the game stands still on its last picture.
        Xdo("windowfocus --sync " + root);
        Sleep(0.8);
        const std::string before = Screen();
        ASSERT_FALSE(before.empty());
        EXPECT_GT(LitPixels(before), before.size() / 3 / 20) << "the title should be on the screen";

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
        Sleep(0.3);
        const bool covered = DifferingPixels(before, Screen()) > 0;
        kill(cover, SIGTERM);
        waitpid(cover, nullptr, 0);
        ASSERT_TRUE(covered) << "the covering window never showed";
        Sleep(0.8);
        EXPECT_EQ(DifferingPixels(before, Screen()), 0u) << "pixels that changed on the repaint";

        Xdo("windowfocus --sync " + window);
        Sleep(0.5);
    }
    Tap("Escape");
    EXPECT_EQ(game.WaitForExit(10), 0) << ReadAll(errors);
}

INSTANTIATE_TEST_SUITE_P(Displays, Repaint, ::testing::Values(0, 1), [](const ::testing::TestParamInfo<int>& info) {
    return info.param == 0 ? std::string("Display320") : std::string("Display640");
});

}  // namespace
