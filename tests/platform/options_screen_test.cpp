// The options screen and the pause sign on the memory device: F1 or the pad's Back opens the screen
// over the picture (never into the game's frame or a screenshot) and the game stands still meanwhile,
// so its course is the same whether or not the screen was opened; each page does what it says (the
// volume scales the mixed sound, a key or button chosen reaches the game and the old one no longer
// does, the brightness changes what the window shows and not the screenshot, the display page switches
// the view, the scaling and the game's screen size, Quit quits); a pad alone does all of it; and while
// the game is paused a plate says so, in the picture only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/headless/headless.h"
#include "platform/port/bindings.h"
#include "platform/port/options.h"
#include "platform/port/recorder.h"
#include "platform/port/scaling.h"
#include "platform/port/screens.h"
#include "platform/port/volume.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "replay/trace.h"
#include "support/game_dir.h"
#include "support/game_loop.h"
#include "support/png_reader.h"
#include "support/temp_folder.h"
#include "support/window_queue.h"

namespace {

using velmora_test::Drain;
using velmora_test::KeyDowns;

namespace fs = std::filesystem;

constexpr RawKey RAW_K = RawKey(RAW_A + 10);
constexpr RawKey RAW_F5 = RawKey(RAW_F1 + 4);
constexpr uint8_t DARK = 7;    // the frame's palette index of a dark grey
constexpr uint8_t BLACK = 8;   // and of black
constexpr uint8_t WHITE = 9;   // and of white
constexpr int LIST_PAGES = 7;  // Sound, Keyboard, Pad, Display, Brightness, Controls, Quit

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Press(std::initializer_list<RawKey> keys) {
    for (RawKey key : keys) PortKeyDown(key, false, 0);
}

// A game controller as the device reads it at the next look at the queue; answers the key-downs the
// game was sent.
std::vector<int32_t> Pad(uint32_t buttons, int32_t x = 0, int32_t y = 0) {
    const RawPad pad{PAD_STANDARD, x, y, buttons};
    HeadlessSetPad(&pad);
    return KeyDowns(Drain());
}

// Buttons pressed and let go, one after another.
std::vector<int32_t> Tap(std::initializer_list<uint32_t> buttons) {
    std::vector<int32_t> keys;
    for (uint32_t button : buttons) {
        for (int32_t key : Pad(button)) keys.push_back(key);
        Pad(0);
    }
    return keys;
}

// The screen over a picture of the memory device: a frame of the dark grey, with a black and a white
// pixel, shown at 320x240 (or doubled at 640x480).
class OptionsScreen : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        HeadlessKeepPictures(true);
        HeadlessOfferFiles(true);
        palette_[DARK] = PalEntry{20, 20, 20, 0};
        palette_[BLACK] = PalEntry{0, 0, 0, 0};
        palette_[WHITE] = PalEntry{255, 255, 255, 0};
        Show(320);
    }
    void TearDown() override { HeadlessReset(); }

    // The frame at 320x240, or doubled at 640x480.
    void Show(int width) {
        const int height = width * 3 / 4;
        const int unit = width / 320;
        frame_.assign(size_t(width) * size_t(height), DARK);
        for (int y = 0; y < unit; ++y) {
            for (int x = 0; x < unit; ++x) {
                frame_[size_t(y * width + unit + x)] = BLACK;
                frame_[size_t(y * width + 2 * unit + x)] = WHITE;
            }
        }
        PortPresent(frame_.data(), width, height, width, palette_, true);
        Drain();
    }
    static uint32_t Shown(size_t at) { return HeadlessShownPicture().pixels.at(at); }
    // What the memory device's format makes of a palette entry (red in the lowest byte).
    static uint32_t Pixel(const PalEntry& c) {
        return uint32_t(c.red) | uint32_t(c.green) << 8 | uint32_t(c.blue) << 16 | 0xFF000000u;
    }

    std::vector<uint8_t> frame_;
    PalEntry palette_[256] = {};
};

TEST_F(OptionsScreen, F1OpensItOverThePictureAndTheSameKeyEscapeOrBackCloseIt) {
    const std::vector<uint32_t> game = HeadlessShownPicture().pixels;
    struct Case {
        const char* what;
        RawKey close;
    };
    for (const Case& c : {Case{"F1", RAW_F1}, Case{"Escape", RAW_ESCAPE}, Case{"X, the game's B", RAW_X}}) {
        SCOPED_TRACE(c.what);
        Press({RAW_F1});
        ASSERT_TRUE(PortScreenShown());
        std::vector<WinMessage> got = Drain();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].kind, MSG_ACTIVATEAPP);
        EXPECT_EQ(got[0].flag, 0) << "the game stands still";
        size_t changed = 0;
        for (size_t i = 0; i < game.size(); ++i) changed += Shown(i) != game[i] ? 1 : 0;
        EXPECT_GT(changed, game.size() * 9 / 10) << "the screen covers the picture";
        EXPECT_EQ(HeadlessLastFrame().pixels, frame_) << "the game's own frame is untouched";

        Press({c.close});
        EXPECT_FALSE(PortScreenShown());
        EXPECT_EQ(HeadlessShownPicture().pixels, game) << "closed: the game's picture again";
        got = Drain();
        ASSERT_EQ(got.size(), 1u) << "no key reached the game: Escape closed the screen, not the game";
        EXPECT_EQ(got[0].kind, MSG_ACTIVATEAPP);
        EXPECT_EQ(got[0].flag, 1);
    }
    PortKeyDown(RAW_F1, false, 0);
    PortKeyDown(RAW_F1, true, 0);  // held: it does not close again
    EXPECT_TRUE(PortScreenShown());
}

// Drawn in the game's logical units: on the 640x480 display every unit is two by two pixels, so the
// screen is the 320x240 one doubled, as crisp as the game.
TEST_F(OptionsScreen, The640x480DisplayShowsTheSameScreenDoubled) {
    Press({RAW_F1});
    const std::vector<uint32_t> small = HeadlessShownPicture().pixels;
    Press({RAW_F1});
    Show(640);
    Press({RAW_F1});
    const HeadlessPicture& big = HeadlessShownPicture();
    ASSERT_EQ(big.width, 640);
    size_t differ = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            differ += big.pixels[size_t(y) * 640 + size_t(x)] != small[size_t(y / 2) * 320 + size_t(x / 2)] ? 1 : 0;
        }
    }
    EXPECT_EQ(differ, 0u);
}

TEST_F(OptionsScreen, AKeyChosenReachesTheGameAndTheOldOneNoLongerDoes) {
    velmora_test::WorkingFolder folder("velmora-screen-keys");
    // The Keyboard page, its A row, chosen: the next key is the new one.
    Press({RAW_F1, RAW_DOWN, RAW_Z, RAW_DOWN, RAW_DOWN, RAW_DOWN, RAW_DOWN, RAW_Z});
    Press({RAW_F5});      // the function keys stay the layer's
    Press({RAW_ESCAPE});  // keeps the old key
    EXPECT_TRUE(PortScreenShown()) << "Escape only gave up the choice";
    EXPECT_EQ(OptionsNow().keys[OPTION_A], RAW_Z);
    Press({RAW_Z, RAW_K, RAW_F1});
    EXPECT_EQ(OptionsNow().keys[OPTION_A], RAW_K);
    EXPECT_NE(ReadAll("user_data/options.ini").find("\nkey.a = K"), std::string::npos) << "kept";
    Drain();

    PortKeyDown(RAW_K, false, 0);
    PortKeyDown(RAW_Z, false, 0);
    EXPECT_EQ(KeyDowns(Drain()), (std::vector<int32_t>{KEY_Z, KEY_OTHER}));
    HeadlessSetRawKey(RAW_Z, true);
    EXPECT_FALSE(KeyIsDown(KEY_Z)) << "the old key";
    HeadlessSetRawKey(RAW_K, true);
    EXPECT_TRUE(KeyIsDown(KEY_Z)) << "the new key";
    HeadlessReleaseAllKeys();

    // On the screen the new key chooses too. B given the A's key: the A row takes B's old one.
    Press({RAW_F1, RAW_K, RAW_DOWN, RAW_DOWN, RAW_DOWN, RAW_DOWN, RAW_DOWN, RAW_K, RAW_K});
    EXPECT_EQ(OptionsNow().keys[OPTION_B], RAW_K);
    EXPECT_EQ(OptionsNow().keys[OPTION_A], RAW_X);
    // "Defaults" brings the game's own keys back.
    Press({RAW_DOWN, RAW_DOWN, RAW_X});
    EXPECT_EQ(OptionsNow().keys[OPTION_A], RAW_Z);
    EXPECT_EQ(OptionsNow().keys[OPTION_B], RAW_X);
}

TEST_F(OptionsScreen, TheVolumeScalesTheMixedSound) {
    SndDevice* dev = SndCreateDevice();
    ASSERT_NE(dev, nullptr);
    const SndFormat format{1, 1, 22050, 44100, 2, 16, 0};
    SndBuffer* buffer = SndCreateBuffer(dev, format, 8000);
    ASSERT_NE(buffer, nullptr);
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(SndLock(buffer, &bytes, &length));
    for (uint32_t i = 0; i + 1 < length; i += 2) {
        bytes[i] = 0x10;  // 10000, a loud constant
        bytes[i + 1] = 0x27;
    }
    SndUnlock(buffer);
    const auto mix = [&] {
        SndStop(buffer);
        SndSetPosition(buffer, 0);
        SndPlay(buffer, true);
        std::vector<int16_t> out(128);
        HeadlessMixAudio(out.data(), 64, 22050);
        return out;
    };
    const std::vector<int16_t> full = mix();
    ASSERT_NE(full[0], 0);

    // The Sound page's one row: left three times is 70 %, and loudness follows the square of it.
    Press({RAW_F1, RAW_Z, RAW_RIGHT, RAW_LEFT, RAW_LEFT, RAW_LEFT});
    EXPECT_EQ(OptionsNow().volume, 70);
    std::vector<int16_t> out = mix();
    for (size_t i = 0; i < out.size(); ++i) {
        ASSERT_EQ(out[i], int16_t(std::lround(float(full[i]) * (0.7f * 0.7f)))) << i;
    }
    for (int i = 0; i < 10; ++i) Press({RAW_LEFT});
    EXPECT_EQ(OptionsNow().volume, 0);
    out = mix();
    EXPECT_EQ(out, std::vector<int16_t>(128, 0)) << "silent";
    SndReleaseBuffer(buffer);
    SndReleaseDevice(dev);
}

TEST_F(OptionsScreen, TheBrightnessLiftsTheDarkColoursTheWindowShowsAndNotTheScreenshot) {
    const uint32_t dark = Shown(0);
    ASSERT_EQ(dark, Pixel(palette_[DARK]));
    // The Brightness page, one step up, then two.
    Press({RAW_F1, RAW_DOWN, RAW_DOWN, RAW_DOWN, RAW_DOWN, RAW_Z, RAW_RIGHT, RAW_F1});
    EXPECT_EQ(OptionsNow().brightness, 1);
    const uint32_t lifted = Shown(0) & 0xFF;
    EXPECT_GT(lifted, 20u);
    EXPECT_EQ(Shown(1), Pixel(palette_[BLACK])) << "black stays black";
    EXPECT_EQ(Shown(2), Pixel(palette_[WHITE])) << "white stays white";
    Press({RAW_F1, RAW_Z, RAW_RIGHT, RAW_F1});  // opened again on the page it was left on
    EXPECT_GT(Shown(0) & 0xFF, lifted) << "+2 lifts more";

    PortKeyDown(RAW_F12, false, 0);
    ASSERT_EQ(HeadlessOfferedFiles().size(), 1u);
    const PngRead png = ReadPng(HeadlessOfferedFiles()[0].bytes);
    ASSERT_EQ(png.error, "");
    EXPECT_EQ(png.pixels, frame_);
    EXPECT_EQ(png.palette.at(DARK * 3), 20) << "the screenshot has the game's own colours";
    EXPECT_EQ(HeadlessLastFrame().palette[DARK].red, 20);
}

TEST_F(OptionsScreen, TheDisplayPageSwitchesTheViewTheScalingAndTheGamesScreenSize) {
    velmora_test::WorkingFolder folder("velmora-screen-display");
    std::ofstream("Setting.ini", std::ios::binary) << "Display=0 // the screen\n";
    ASSERT_TRUE(DevFullscreen());
    Press({RAW_F1, RAW_DOWN, RAW_DOWN, RAW_DOWN, RAW_Z});  // the Display page, its first row
    Press({RAW_Z});
    EXPECT_FALSE(DevFullscreen());
    EXPECT_NE(ReadAll("user_data/options.ini").find("\nwindow = window "), std::string::npos);
    Press({RAW_DOWN, RAW_RIGHT});
    EXPECT_TRUE(ScalingWhole());
    EXPECT_EQ(HeadlessShownPicture().place.w, 320 * 2) << "at once, in the 640x480 output's whole multiple";
    Press({RAW_DOWN, RAW_Z});
    EXPECT_EQ(ReadAll("Setting.ini"), "Display=1 // the screen\n") << "the game's one value, for its next start";
    Press({RAW_LEFT});
    EXPECT_EQ(ReadAll("Setting.ini"), "Display=0 // the screen\n");
}

TEST_F(OptionsScreen, QuitEndsTheGameAsEscapeDoes) {
    Press({RAW_F1, RAW_UP, RAW_ENTER});  // the list wraps round to Quit; Enter chooses as well
    EXPECT_TRUE(PortScreenShown()) << "the page first, then its one row";
    Drain();
    Press({RAW_ENTER});
    EXPECT_FALSE(PortScreenShown());
    EXPECT_EQ(KeyDowns(Drain()), std::vector<int32_t>{KEY_ESCAPE});
}

// With a game controller alone: Start pauses, Back opens the options, the d-pad or the stick moves, the
// game's A chooses, its B goes back, Back closes; a button chosen reaches the game.
TEST_F(OptionsScreen, APadAlonePausesChangesSettingsAndQuits) {
    velmora_test::WorkingFolder folder("velmora-screen-pad");
    EXPECT_EQ(Pad(PAD_START), std::vector<int32_t>{KEY_SPACE}) << "as Space";
    EXPECT_TRUE(Pad(PAD_START).empty()) << "held: one press";
    Pad(0);
    EXPECT_EQ(Tap({PAD_START, PAD_WEST, PAD_DPAD_DOWN}), std::vector<int32_t>{KEY_SPACE});
    HeadlessSetPad(nullptr);
    Drain();
    const RawPad plain{PAD_PLAIN, 0, 0, 0xFFFF};
    HeadlessSetPad(&plain);
    EXPECT_TRUE(KeyDowns(Drain()).empty()) << "a plain joystick has no Start or Back the layer knows";

    // Back opens the screen; Start there does not pause the game.
    Tap({PAD_BACK});
    ASSERT_TRUE(PortScreenShown());
    EXPECT_TRUE(Tap({PAD_START}).empty());
    // The Sound page by A, the stick to the left: one step each time it passes half way, none while it
    // stays out or hovers near the line.
    Tap({PAD_SOUTH});
    for (int32_t x : {-20000, -12000, -20000, 0, -20000, 0}) Pad(0, x);
    EXPECT_EQ(OptionsNow().volume, 80);
    // B back to the list, down twice to the Pad page, its A row: the north button is the new A.
    Tap({PAD_EAST, PAD_DPAD_DOWN, PAD_DPAD_DOWN, PAD_SOUTH, PAD_SOUTH, PAD_NORTH});
    EXPECT_EQ(OptionsNow().buttons[OPTION_PAD_A], PAD_NORTH);
    EXPECT_EQ(BindingsNow().padButton1, PAD_NORTH);
    Tap({PAD_BACK});
    EXPECT_FALSE(PortScreenShown());
    EXPECT_NE(ReadAll("user_data/options.ini").find("\npad.a = y "), std::string::npos);
    JoyReading reading{};
    Pad(PAD_NORTH);
    ASSERT_TRUE(JoyRead(0, &reading));
    EXPECT_EQ(reading.buttons, 1u) << "the game's A";
    Pad(PAD_SOUTH);
    ASSERT_TRUE(JoyRead(0, &reading));
    EXPECT_EQ(reading.buttons, 0u) << "the old button";
    Pad(0);

    // Quit, by the pad: the new A chooses.
    EXPECT_EQ(Tap({PAD_BACK, PAD_DPAD_DOWN, PAD_DPAD_DOWN, PAD_DPAD_DOWN, PAD_DPAD_DOWN, PAD_NORTH, PAD_NORTH}),
              std::vector<int32_t>{KEY_ESCAPE});
    EXPECT_FALSE(PortScreenShown());
}

// ---- The game itself ------------------------------------------------------------------------------

// A run of the real game on the memory device, frame by frame: its trace and the flight recorder's
// lines.
struct GameRun {
    std::string trace;
    std::string recorded;
};

// The keys the idle hook presses while the game stands still.
struct Script {
    std::vector<RawKey> keys;
    size_t next = 0;
};

void PressNext(void* context) {
    Script& script = *static_cast<Script*>(context);
    ASSERT_LT(script.next, script.keys.size()) << "the game waited with the screen closed";
    PortKeyDown(script.keys[script.next++], false, 0);
}

// 45 frames of the title, Z twice to start, then a walk; with `openAt`, the options screen opened
// after that frame, used and closed.
GameRun Play(int openAt, Script* script) {
    ResetGame();
    RecorderEnable(true);
    velmora_test::GameFolder folder(true);
    HeadlessSetClock(4242);
    HeadlessSetIdleHook(PressNext, script);
    GameRun run;
    if (!velmora_test::StartProgram()) {
        ADD_FAILURE() << "the game did not start";
        return run;
    }
    velmora_test::RunLoop(0);
    TraceFrame frame{};
    for (int n = 1; n <= 420; ++n) {
        HeadlessReleaseAllKeys();
        if (n == 46 || n == 48) HeadlessSetKey(KEY_Z, true);
        if (n > 150 && n <= 260) HeadlessSetKey(KEY_RIGHT, true);
        if (n > 260 && n <= 330) HeadlessSetKey(KEY_DOWN, true);
        velmora_test::RunLoop(1);
        frame = TraceFrame{};
        frame.frame = uint64_t(n);
        frame.clock = DevClockNow();
        CaptureGameState(&frame);
        CaptureSounds(&frame.sounds);
        HeadlessClearSoundCalls();
        AppendTraceLine(&run.trace, frame);
        if (n == openAt) {
            PortKeyDown(RAW_F1, false, 0);
            EXPECT_TRUE(PortScreenShown());
            const uint64_t shown = HeadlessLastFrame().presented;
            velmora_test::RunLoop(0);  // the game waits; the idle hook works the screen until it closes
            EXPECT_FALSE(PortScreenShown());
            EXPECT_EQ(script->next, script->keys.size());
            EXPECT_EQ(HeadlessLastFrame().presented, shown) << "no frame ran while the screen was open";
        }
    }
    EndProgram();
    velmora_test::ReleaseEverything();
    // The recorder's lines without its comments (which carry the time of day).
    std::ifstream in("user_data/last-run.replay");
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') run.recorded += line + "\n";
    }
    RecorderEnable(false);
    HeadlessSetIdleHook(nullptr, nullptr);
    return run;
}

TEST(OptionsScreenInTheGame, TheGamesCourseIsTheSameWhetherOrNotTheScreenWasOpened) {
    if (!velmora_test::GameDataPresent()) GTEST_SKIP() << "no generated game data";
    Script none;
    const GameRun plain = Play(0, &none);
    // Through the pages, the volume and the brightness changed, Space pressed, closed with Escape: none
    // of it reaches the game.
    Script used{{RAW_DOWN, RAW_UP, RAW_Z, RAW_LEFT, RAW_X, RAW_DOWN, RAW_DOWN, RAW_DOWN, RAW_DOWN, RAW_Z, RAW_RIGHT,
                 RAW_SPACE, RAW_ESCAPE}};
    const GameRun opened = Play(200, &used);
    ASSERT_FALSE(plain.trace.empty());
    EXPECT_EQ(opened.trace, plain.trace);
    ASSERT_FALSE(plain.recorded.empty());
    EXPECT_EQ(opened.recorded, plain.recorded);
    HeadlessReset();
}

// The game's pause, as the game says it (its window's title): a plate over the picture the window
// shows, never in a screenshot, gone when the game goes on.
TEST(PauseSign, ShowsWhileTheGameIsPausedAndNeverInTheScreenshot) {
    if (!velmora_test::GameDataPresent()) GTEST_SKIP() << "no generated game data";
    ResetGame();
    velmora_test::GameFolder folder(true);
    HeadlessKeepPictures(true);
    HeadlessOfferFiles(true);
    ASSERT_TRUE(velmora_test::StartProgram());
    velmora_test::RunLoop(45);
    HeadlessSetKey(KEY_Z, true);
    velmora_test::RunLoop(1);
    HeadlessSetKey(KEY_Z, false);
    velmora_test::RunLoop(1);
    HeadlessSetKey(KEY_Z, true);
    velmora_test::RunLoop(1);
    HeadlessSetKey(KEY_Z, false);
    velmora_test::RunLoop(300);

    // Which pixels of the shown picture differ from the game's frame through its palette: (their
    // count, and the box holding them).
    const auto overGame = [] {
        const HeadlessFrame& frame = HeadlessLastFrame();
        const HeadlessPicture& picture = HeadlessShownPicture();
        int count = 0, top = 9999, bottom = -1, left = 9999, right = -1;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const PalEntry& c = frame.palette[frame.pixels[size_t(y * frame.width + x)]];
                const uint32_t game = uint32_t(c.red) | uint32_t(c.green) << 8 | uint32_t(c.blue) << 16 | 0xFF000000u;
                if (picture.pixels[size_t(y * frame.width + x)] == game) continue;
                ++count;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        return std::vector<int>{count, left, top, right, bottom};
    };
    ASSERT_EQ(overGame()[0], 0) << "playing: the game's picture alone";
    PortKeyDown(RAW_SPACE, false, 0);
    velmora_test::RunLoop(3);
    ASSERT_EQ(HeadlessWindowTitle(), "Velmora \u2014 paused");
    const std::vector<int> plate = overGame();
    EXPECT_GT(plate[0], 1000) << "a plate";
    EXPECT_GE(plate[2], 180) << "low on the screen, clear of the stage's figures";
    EXPECT_LT(plate[3] - plate[1], 160) << "small";

    PortKeyDown(RAW_F12, false, 0);
    ASSERT_EQ(HeadlessOfferedFiles().size(), 1u);
    const PngRead png = ReadPng(HeadlessOfferedFiles()[0].bytes);
    ASSERT_EQ(png.error, "");
    EXPECT_EQ(png.pixels, HeadlessLastFrame().pixels) << "the screenshot is the game's picture alone";

    // The options screen covers it while open; closed, the plate is back while the game is paused.
    PortKeyDown(RAW_F1, false, 0);
    velmora_test::RunLoop(0);
    EXPECT_NE(overGame(), plate);
    PortKeyDown(RAW_F1, false, 0);
    velmora_test::RunLoop(0);
    EXPECT_EQ(overGame(), plate);

    PortKeyDown(RAW_SPACE, false, 0);
    velmora_test::RunLoop(3);
    EXPECT_EQ(HeadlessWindowTitle(), "Velmora");
    EXPECT_EQ(overGame()[0], 0) << "going on: the plate has gone";
    EndProgram();
    velmora_test::ReleaseEverything();
    HeadlessReset();
}

}  // namespace
