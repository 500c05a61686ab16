// The options screen and the pause sign of the real game on the test's X server: F1 shows the screen
// over the game and F12 meanwhile saves the game's own picture; while paused a plate says so, which F12's
// picture never has; a window chosen stays a window at the next start, and --fullscreen overrides it
// for one start without changing the file. Every wait is for what the game shows or writes.
#include <algorithm>
#include <chrono>
#include <functional>

#include <fstream>

#include "game_process.h"
#include "support/command_output.h"
#include "support/png_reader.h"

namespace {

using namespace port;

constexpr int SCREEN_W = 640;  // the test's X server
constexpr int SCREEN_H = 480;
constexpr double SAFETY_SECONDS = 120;  // what a healthy run never comes near, even on a busy machine

// The native replay tool's pictures of a start, to wait for what the game shows: the still title (Z
// ends the ripple at frame 46; frame 60 is still) and a frame of play, whose stage number and lives
// stand where every game draws them once its stage has faded in.
struct Native {
    std::string stillTitle;  // 320x240 RGB
    std::string play;
};

const Native& NativePictures() {
    static const Native native = [] {
        Native made;
        const velmora_test::TempFolder temp("velmora-port-options-native");
        MakeDataFolder(temp.path / "game");
        std::ofstream(temp.path / "start.txt") << "45\n1 z\n14\n1 z\n400\n";
        const std::string command = "'" + REPLAY_PROGRAM.string() + "' --data '" + (temp.path / "game").string() +
                                    "' --input '" + (temp.path / "start.txt").string() + "' --screens '" +
                                    (temp.path / "shots").string() + "' --every 60 --from 60 --to 420 2>/dev/null";
        if (Shell(command) != 0) {
            ADD_FAILURE() << "the native replay tool failed: " << command;
            return made;
        }
        const auto picture = [&](const char* name) {
            return CommandOutput("convert '" + (temp.path / "shots" / name).string() + "' -depth 8 rgb:-");
        };
        made.stillTitle = picture("frame-000060.bmp");
        made.play = picture("frame-000420.bmp");
        return made;
    }();
    return native;
}

// The picture shows a stage in play: the stage's number and the lives at the top, in their full colours,
// as the native game draws them (their bright letters, which no fade leaves as they are).
bool ShowsAStage(const std::string& picture) {
    const std::string& play = NativePictures().play;
    if (picture.size() != play.size() || play.empty()) return false;
    int letters = 0;
    for (size_t i = size_t(36) * 320 * 3; i < size_t(72) * 320 * 3; i += 3) {
        if (static_cast<uint8_t>(play[i]) <= 180 || static_cast<uint8_t>(play[i + 1]) <= 80) continue;
        if (picture.compare(i, 3, play, i, 3) != 0) return false;
        ++letters;
    }
    return letters > 100;
}

// The bronze of the port's plates' edges, which the game's own pictures never have.
constexpr unsigned char EDGE[3] = {0x8A, 0x64, 0x34};

// Asks `holds` until it answers true; fails, naming `what`, once the safety time is up.
::testing::AssertionResult WaitUntil(const std::function<bool()>& holds, const std::string& what) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(SAFETY_SECONDS);
    while (!holds()) {
        if (std::chrono::steady_clock::now() >= end) {
            return ::testing::AssertionFailure() << "waited " << SAFETY_SECONDS << " s in vain for " << what;
        }
        Sleep(0.02);
    }
    return ::testing::AssertionSuccess();
}

// The whole screen as RGB bytes, as the X server holds it.
std::string Screen() { return CommandOutput("import -window root -depth 8 rgb:- 2>/dev/null"); }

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

// The game's 320x240 picture as the full screen shows it, doubled: every other pixel of every other row.
std::string Logical(const std::string& screen) {
    std::string picture;
    if (screen.size() != size_t(SCREEN_W) * SCREEN_H * 3) return picture;
    for (int y = 0; y < SCREEN_H; y += 2) {
        for (int x = 0; x < SCREEN_W; x += 2) picture.append(screen, (size_t(y) * SCREEN_W + size_t(x)) * 3, 3);
    }
    return picture;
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

// The screenshots folder's files, once there are `count`.
std::vector<fs::path> Shots(const fs::path& work, size_t count) {
    std::vector<fs::path> shots;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(work / "user_data" / "screenshots", error)) {
        shots.push_back(entry.path());
    }
    std::sort(shots.begin(), shots.end());
    return shots.size() >= count ? shots : std::vector<fs::path>();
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

    // The title, its ripple ended by Z: the still title, as the native game shows it.
    const std::string still = NativePictures().stillTitle;
    ASSERT_FALSE(still.empty());
    ASSERT_EQ(EdgePixels(still), 0u) << "the game's own picture has the plates' bronze";
    ASSERT_TRUE(WaitUntil([] { return LitPixels(Screen()) > size_t(SCREEN_W) * SCREEN_H / 10; }, "the title"));
    Tap("z");
    ASSERT_TRUE(WaitUntil([&] { return Logical(Screen()) == still; }, "the still title"));

    Tap("F1");
    ASSERT_TRUE(WaitUntil([] { return EdgePixels(Screen()) > 2000; }, "the options screen"));
    Tap("F12");
    std::vector<fs::path> shots;
    ASSERT_TRUE(WaitUntil([&] { return !(shots = Shots(work, 1)).empty() && !ShotPicture(shots[0]).empty(); },
                          "F12's screenshot"));
    EXPECT_EQ(ShotPicture(shots[0]), still) << "the screenshot is the game's own picture";
    Tap("F1");
    ASSERT_TRUE(WaitUntil([&] { return Logical(Screen()) == still; }, "the still title again"));

    // A game: Space pauses it, and the plate shows over the picture.
    Tap("z");
    ASSERT_TRUE(WaitUntil([] { return ShowsAStage(Logical(Screen())); }, "a stage in play"));
    Tap("space");
    std::string paused;
    ASSERT_TRUE(WaitUntil([&] { return EdgePixels(paused = Screen()) > 300; }, "the pause sign"));
    Tap("F12");
    ASSERT_TRUE(WaitUntil([&] { return !(shots = Shots(work, 2)).empty() && !ShotPicture(shots[1]).empty(); },
                          "the paused game's screenshot"));
    const std::string shot = ShotPicture(shots[1]);
    EXPECT_EQ(EdgePixels(shot), 0u) << "the sign is in the screenshot";
    const auto [differ, top] = Differing(Logical(paused), shot);
    EXPECT_GT(differ, 1000u) << "the sign on the screen";
    EXPECT_GE(top, 190) << "the screen and the screenshot differ only in the sign, low on the screen";
    Tap("space");
    ASSERT_TRUE(WaitUntil([] { return EdgePixels(Screen()) == 0; }, "the sign to go"));
    Tap("Escape");
    EXPECT_EQ(game.WaitForExit(SAFETY_SECONDS), 0) << ReadAll(errors);
}

TEST(OptionsOnTheDesktop, AWindowChosenStaysAWindowAtTheNextStart) {
    if (!Ready()) GTEST_SKIP() << "needs the SDL game program, xdotool and ImageMagick";
    const velmora_test::TempFolder temp("velmora-port-window");
    const fs::path& work = temp.path;
    MakeDataFolder(work);
    const fs::path errors = work / "game-stderr.txt";
    const fs::path options = work / "user_data" / "options.ini";
    const std::string covering = std::to_string(SCREEN_W) + "x" + std::to_string(SCREEN_H);
    const std::string windowed = "320x240";  // the largest whole multiple that fits with room around it
    {
        GameProcess game(GAME_PROGRAM, work, errors);
        ASSERT_TRUE(game.WaitForWindow()) << ReadAll(errors);
        ASSERT_TRUE(WaitUntil([&] { return Geometry().find(covering) != std::string::npos; }, "full screen"));
        Tap("F11");
        ASSERT_TRUE(WaitUntil([&] { return ReadAll(options).find("\nwindow = window ") != std::string::npos; },
                              "the choice in user_data/options.ini"));
        ASSERT_TRUE(WaitUntil([&] { return Geometry().find(windowed) != std::string::npos; }, "a window"));
        Tap("Escape");
        ASSERT_EQ(game.WaitForExit(SAFETY_SECONDS), 0) << ReadAll(errors);
    }
    {
        GameProcess game(GAME_PROGRAM, work, errors);
        ASSERT_TRUE(game.WaitForWindow()) << ReadAll(errors);
        ASSERT_TRUE(WaitUntil([] { return LitPixels(Screen()) > 0; }, "the title"));
        EXPECT_NE(Geometry().find(windowed), std::string::npos) << Geometry();
        Tap("Escape");
        ASSERT_EQ(game.WaitForExit(SAFETY_SECONDS), 0) << ReadAll(errors);
    }
    {
        GameProcess game(GAME_PROGRAM, work, errors, {}, {"--fullscreen"});
        ASSERT_TRUE(game.WaitForWindow()) << ReadAll(errors);
        ASSERT_TRUE(WaitUntil([] { return LitPixels(Screen()) > 0; }, "the title"));
        EXPECT_NE(Geometry().find(covering), std::string::npos) << Geometry();
        Tap("Escape");
        ASSERT_EQ(game.WaitForExit(SAFETY_SECONDS), 0) << ReadAll(errors);
    }
    EXPECT_NE(ReadAll(options).find("\nwindow = window "), std::string::npos) << "--fullscreen is for one start";
}

}  // namespace
