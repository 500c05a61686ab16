// The options screen and the pause sign of the real game on the test's X server: F1 shows the screen
// over the game and F12 meanwhile saves the game's own picture; while paused a plate says so, which F12's
// picture never has; a window chosen stays a window at the next start, and --fullscreen overrides it
// for one start without changing the file. Every wait is for what the game shows or writes.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game_process.h"
#include "shown_picture.h"
#include "support/command_output.h"
#include "support/png_reader.h"
#include "support/wait_until.h"

namespace {

using namespace port;
using velmora_test::SAFETY_SECONDS;
using velmora_test::WaitUntil;

// The bronze of the port's plates' edges, which the game's own pictures never have.
constexpr unsigned char EDGE[3] = {0x8A, 0x64, 0x34};

size_t EdgePixels(const std::string& rgb) {
    size_t count = 0;
    for (size_t i = 0; i + 3 <= rgb.size(); i += 3) {
        count += std::equal(EDGE, EDGE + 3, reinterpret_cast<const unsigned char*>(rgb.data() + i)) ? 1 : 0;
    }
    return count;
}

size_t LitPixels(const std::string& rgb) {
    size_t lit = 0;
    for (size_t i = 0; i + 3 <= rgb.size(); i += 3) lit += (rgb[i] | rgb[i + 1] | rgb[i + 2]) != 0 ? 1 : 0;
    return lit;
}

// A screenshot of F12 through its palette, as RGB bytes; empty while it is not (yet) a whole PNG.
std::string ShotPicture(const fs::path& file) {
    const std::string bytes = ReadAll(file);
    const PngRead png = ReadPng(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    if (!png.error.empty() || png.width != 320 || png.height != 240 || png.colourType != 3) return "";
    std::string rgb;
    for (uint8_t index : png.pixels) rgb.append(reinterpret_cast<const char*>(png.palette.data() + index * 3), 3);
    return rgb;
}

// A key the game takes as it goes down (no frame needs to see it held).
void Press(const std::string& key) { Xdo("key " + key); }

// The screenshot saved since those in `before`, once it is whole: a file being written has another
// name until it is (NAME.png.tmpXXXXXX), and two names of one second do not sort in their order.
fs::path NewShot(const fs::path& work, const std::vector<fs::path>& before) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(work / "user_data" / "screenshots", error)) {
        if (entry.path().extension() == ".png" &&
            std::find(before.begin(), before.end(), entry.path()) == before.end()) {
            return entry.path();
        }
    }
    return {};
}

// Pixels of the picture that differ from the other, and the highest row holding one.
std::pair<size_t, int> Differing(const std::string& a, const std::string& b) {
    size_t count = 0;
    int top = -1;
    for (size_t i = 0; i + 3 <= a.size() && i + 3 <= b.size(); i += 3) {
        if (a.compare(i, 3, b, i, 3) == 0) continue;
        ++count;
        if (top < 0) top = int(i / 3 / 320);
    }
    return {count, top};
}

std::string Geometry() {
    return CommandOutput("xdotool search --name '^Velmora$' getwindowgeometry 2>/dev/null | grep Geometry");
}

bool Ready() {
    if (!fs::exists(GAME_PROGRAM)) return false;
    return HaveTools("xdotool import");
}

TEST(OptionsOnTheDesktop, F1ShowsTheScreenAndF12SavesTheGamesOwnPictureAndThePauseSignShows) {
    if (!Ready()) GTEST_SKIP() << "needs the SDL game program, xdotool and ImageMagick";
    const velmora_test::TempFolder temp("velmora-port-options");
    const fs::path& work = temp.path;
    MakeDataFolder(work);
    const fs::path errors = work / "game-stderr.txt";
    GameProcess game(GAME_PROGRAM, work, errors);
    ASSERT_TRUE(game.WaitForWindow()) << ReadAll(errors);

    // The title, once its ripple has ended by itself, as the native game shows it.
    const std::string& still = Native().stillTitle;
    ASSERT_FALSE(still.empty());
    ASSERT_EQ(EdgePixels(still), 0u) << "the game's own picture has the plates' bronze";
    ASSERT_TRUE(WaitForStillTitle());

    Press("F1");
    ASSERT_TRUE(WaitUntil([] { return EdgePixels(Screen()) > 2000; }, "the options screen"));
    Press("F12");
    std::vector<fs::path> shots(1);
    ASSERT_TRUE(WaitUntil([&] { return !(shots[0] = NewShot(work, {})).empty() && !ShotPicture(shots[0]).empty(); },
                          "F12's screenshot"));
    EXPECT_EQ(ShotPicture(shots[0]), still) << "the screenshot is the game's own picture";
    Press("F1");
    ASSERT_TRUE(WaitUntil([&] { return FullScreenPicture(Screen()) == still; }, "the still title again"));

    // A game: Space pauses it, and the plate shows over the picture.
    ASSERT_TRUE(StartAGame());
    ASSERT_TRUE(WaitForTheLitStage());
    Press("space");
    std::string paused;
    ASSERT_TRUE(WaitUntil([&] { return EdgePixels(paused = Screen()) > 300; }, "the pause sign"));
    Press("F12");
    fs::path second;
    ASSERT_TRUE(WaitUntil([&] { return !(second = NewShot(work, shots)).empty() && !ShotPicture(second).empty(); },
                          "the paused game's screenshot"));
    const std::string shot = ShotPicture(second);
    EXPECT_EQ(EdgePixels(shot), 0u) << "the sign is in the screenshot";
    const auto [differ, top] = Differing(FullScreenPicture(paused), shot);
    EXPECT_GT(differ, 1000u) << "the sign on the screen";
    EXPECT_GE(top, 190) << "the screen and the screenshot differ only in the sign, low on the screen";
    Press("space");
    ASSERT_TRUE(WaitUntil([] { return EdgePixels(Screen()) == 0; }, "the sign to go"));
    Press("Escape");
    EXPECT_EQ(game.WaitForExit(SAFETY_SECONDS), 0) << ReadAll(errors);
}

TEST(OptionsOnTheDesktop, AWindowChosenStaysAWindowAtTheNextStart) {
    if (!Ready()) GTEST_SKIP() << "needs the SDL game program, xdotool and ImageMagick";
    const velmora_test::TempFolder temp("velmora-port-window");
    const fs::path& work = temp.path;
    MakeDataFolder(work);
    const fs::path errors = work / "game-stderr.txt";
    const fs::path options = work / "user_data" / "options.ini";
    const std::string covering = std::to_string(X_SCREEN_WIDTH) + "x" + std::to_string(X_SCREEN_HEIGHT);
    const std::string windowed = "320x240";  // the largest whole multiple that fits with room around it
    {
        GameProcess game(GAME_PROGRAM, work, errors);
        ASSERT_TRUE(game.WaitForWindow()) << ReadAll(errors);
        ASSERT_TRUE(WaitUntil([&] { return Geometry().find(covering) != std::string::npos; }, "full screen"));
        Press("F11");
        ASSERT_TRUE(WaitUntil([&] { return ReadAll(options).find("\nwindow = window ") != std::string::npos; },
                              "the choice in user_data/options.ini"));
        ASSERT_TRUE(WaitUntil([&] { return Geometry().find(windowed) != std::string::npos; }, "a window"));
        Press("Escape");
        ASSERT_EQ(game.WaitForExit(SAFETY_SECONDS), 0) << ReadAll(errors);
    }
    {
        GameProcess game(GAME_PROGRAM, work, errors);
        ASSERT_TRUE(game.WaitForWindow()) << ReadAll(errors);
        ASSERT_TRUE(WaitUntil([] { return LitPixels(Screen()) > 0; }, "the title"));
        EXPECT_NE(Geometry().find(windowed), std::string::npos) << Geometry();
        Press("Escape");
        ASSERT_EQ(game.WaitForExit(SAFETY_SECONDS), 0) << ReadAll(errors);
    }
    {
        GameProcess game(GAME_PROGRAM, work, errors, {}, {"--fullscreen"});
        ASSERT_TRUE(game.WaitForWindow()) << ReadAll(errors);
        ASSERT_TRUE(WaitUntil([] { return LitPixels(Screen()) > 0; }, "the title"));
        EXPECT_NE(Geometry().find(covering), std::string::npos) << Geometry();
        Press("Escape");
        ASSERT_EQ(game.WaitForExit(SAFETY_SECONDS), 0) << ReadAll(errors);
    }
    EXPECT_NE(ReadAll(options).find("\nwindow = window "), std::string::npos) << "--fullscreen is for one start";
}

}  // namespace
