// The real game, started in a virtual X server: it opens its window "Velmora", shows its title, and
// closes with exit status 0 when Escape is pressed. run_game.sh waits for each of these in turn.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

int RunGame(const std::string& shot) {
    const std::string command =
        std::string("'") + VELMORA_TEST_DIR + "/run_game.sh' '" + VELMORA_GAME_DIR + "' '" + shot + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Smoke, TheGameOpensItsWindowAndQuitsOnEscape) {
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v import >/dev/null") !=
        0) {
        GTEST_SKIP() << "Xvfb, xdotool and ImageMagick are needed";
    }
    if (!std::filesystem::exists(std::string(VELMORA_GAME_DIR) + "/velmora")) {
        GTEST_SKIP() << "this build has no SDL game program";
    }
    const std::string shot = std::string(VELMORA_BINARY_DIR) + "/smoke-title.png";
    std::filesystem::remove(shot);
    EXPECT_EQ(RunGame(shot), 0) << "90: no X server, 91: no window, 92: no quit on Escape, 93: no title";
    // The screenshot shows the title: something other than black reached the screen.
    ASSERT_TRUE(std::filesystem::exists(shot));
    const std::string mean = std::string("convert '") + shot + "' -colorspace Gray -format '%[fx:mean>0.01]' info:";
    FILE* pipe = popen(mean.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char answer[8] = {};
    ASSERT_NE(fgets(answer, sizeof answer, pipe), nullptr);
    pclose(pipe);
    EXPECT_STREQ(answer, "1");
}

}  // namespace
