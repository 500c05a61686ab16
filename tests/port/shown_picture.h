// What the real game shows on the test's 640x480 X server, and the native replay tool's pictures to
// compare it with, so that a test waits for what the game shows instead of for a length of time.
//
// In full screen the game's 320x240 picture fills the screen doubled, pixel for pixel, with either
// display setting; in a window (after F11) it stands at its own size in the middle of a black screen.
// The title, once its ripple has ended (by A, or by itself after 300 frames), stands still and is the
// same whatever the clock; so is the part of the stage's first picture that stays the same once it has
// faded in (the stage's number, the lives, the lamp's mask and the border).
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game_process.h"
#include "graphics/graphics.h"
#include "support/command_output.h"
#include "support/wait_until.h"

namespace port {

constexpr int X_SCREEN_WIDTH = 640;
constexpr int X_SCREEN_HEIGHT = 480;

// The whole screen as RGB bytes, as the X server holds it.
inline std::string Screen() { return CommandOutput("import -window root -depth 8 rgb:- 2>/dev/null"); }

// The game's 320x240 picture (RGB bytes) as the full screen shows it: every other pixel of every other
// row. Empty when the screen could not be read.
inline std::string FullScreenPicture(const std::string& screen) {
    if (screen.size() != size_t(X_SCREEN_WIDTH) * X_SCREEN_HEIGHT * 3) {
        return "";
    }
    std::string picture;
    picture.reserve(size_t(LOGICAL_WIDTH) * LOGICAL_HEIGHT * 3);
    for (int y = 0; y < LOGICAL_HEIGHT; ++y) {
        for (int x = 0; x < LOGICAL_WIDTH; ++x) {
            picture.append(screen, (size_t(2 * y) * X_SCREEN_WIDTH + size_t(2 * x)) * 3, 3);
        }
    }
    return picture;
}

// The screen that shows a 320x240 picture in full screen or in a window.
inline std::string ScreenShowing(const std::string& picture, bool fullScreen) {
    std::string screen(size_t(X_SCREEN_WIDTH) * X_SCREEN_HEIGHT * 3, '\0');
    const int left = (X_SCREEN_WIDTH - LOGICAL_WIDTH) / 2;
    const int top = (X_SCREEN_HEIGHT - LOGICAL_HEIGHT) / 2;
    for (int y = 0; y < X_SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < X_SCREEN_WIDTH; ++x) {
            const int px = fullScreen ? x / 2 : x - left;
            const int py = fullScreen ? y / 2 : y - top;
            if (px >= 0 && px < LOGICAL_WIDTH && py >= 0 && py < LOGICAL_HEIGHT) {
                screen.replace((size_t(y) * X_SCREEN_WIDTH + x) * 3, 3, picture, (size_t(py) * LOGICAL_WIDTH + px) * 3,
                               3);
            }
        }
    }
    return screen;
}

// Pixels (of three bytes) that differ between two pictures of one size; all of them when the sizes differ.
inline size_t DifferingPixels(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return std::max(a.size(), b.size()) / 3;
    }
    size_t differing = 0;
    for (size_t i = 0; i + 3 <= a.size(); i += 3) {
        differing += a.compare(i, 3, b, i, 3) != 0 ? 1 : 0;
    }
    return differing;
}

// The native replay tool's pictures of a start: the still title, the stage's first picture and where it
// stays the same once the stage has faded in.
struct NativeStart {
    std::string stillTitle;
    std::string stageShown;
    std::vector<bool> stageMask;  // per pixel of the picture
};

// Made once per test program from a run of velmora-replay on a fresh copy of the data (with no record).
inline const NativeStart& Native() {
    static const NativeStart start = [] {
        NativeStart made;
        const velmora_test::TempFolder temp("velmora-port-native");
        MakeDataFolder(temp.path / "game");
        // A ends the ripple at frame 46 and starts a game at frame 61; frame 60 is the still title.
        std::ofstream(temp.path / "start.txt") << "45\n1 z\n14\n1 z\n100\n";
        const std::string command = "'" + REPLAY_PROGRAM.string() + "' --data '" + (temp.path / "game").string() +
                                    "' --input '" + (temp.path / "start.txt").string() + "' --trace '" +
                                    (temp.path / "trace.jsonl").string() + "' --screens '" +
                                    (temp.path / "shots").string() + "' --every 1 --from 60 2>/dev/null";
        if (Shell(command) != 0) {
            ADD_FAILURE() << "the native replay tool failed: " << command;
            return made;
        }
        // The stage's first picture comes with its set-up (gameState 1); it is lit once play begins.
        uint64_t setUp = 0;
        uint64_t play = 0;
        std::istringstream lines(ReadAll(temp.path / "trace.jsonl"));
        uint64_t frame = 0;
        for (std::string line; std::getline(lines, line);) {
            ++frame;
            if (setUp == 0 && TraceField(line, "gameState") == "1") {
                setUp = frame;
            }
            if (play == 0 && TraceField(line, "gameSubState") == "1") {
                play = frame;
            }
        }
        auto picture = [&](uint64_t number) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%06llu.bmp", static_cast<unsigned long long>(number));
            return CommandOutput("convert '" + (temp.path / "shots" / name).string() + "' -depth 8 rgb:-");
        };
        made.stillTitle = picture(60);
        made.stageShown = picture(setUp);
        const std::string lit = picture(play);
        if (setUp == 0 || play == 0 || made.stageShown.size() != lit.size()) {
            ADD_FAILURE() << "the native run did not reach play";
            return made;
        }
        for (size_t i = 0; i + 3 <= lit.size(); i += 3) {
            made.stageMask.push_back(made.stageShown.compare(i, 3, lit, i, 3) == 0);
        }
        return made;
    }();
    return start;
}

// The picture is the stage's: the stage's number, the lives, the lamp's mask and the border stand where
// the native game draws them.
inline bool ShowsTheStage(const std::string& picture) {
    const NativeStart& native = Native();
    if (picture.size() != native.stageShown.size() || native.stageMask.empty()) {
        return false;
    }
    for (size_t p = 0; p < native.stageMask.size(); ++p) {
        if (native.stageMask[p] && picture.compare(3 * p, 3, native.stageShown, 3 * p, 3) != 0) {
            return false;
        }
    }
    return true;
}

// The light in the play view: the sum of its colour values.
inline uint64_t ViewLight(const std::string& picture) {
    uint64_t sum = 0;
    for (int y = VIEW_TOP; y < VIEW_TOP + VIEW_SIZE; ++y) {
        for (int x = VIEW_LEFT; x < VIEW_LEFT + VIEW_SIZE; ++x) {
            for (int c = 0; c < 3; ++c) {
                sum += static_cast<uint8_t>(picture[(size_t(y) * LOGICAL_WIDTH + x) * 3 + c]);
            }
        }
    }
    return sum;
}

// Waits until the full screen shows the still title, as the native game shows it.
inline ::testing::AssertionResult WaitForStillTitle() {
    return velmora_test::WaitUntil([] { return FullScreenPicture(Screen()) == Native().stillTitle; },
                                   "the still title as the native game shows it");
}

// Holds Z down until the still title starts to fade out, the game's start: A is seen once a frame has
// run with it held, whenever that is.
inline ::testing::AssertionResult StartAGame() {
    Xdo("keydown z");
    ::testing::AssertionResult started = velmora_test::WaitUntil(
        [] {
            const std::string now = FullScreenPicture(Screen());
            return !now.empty() && now != Native().stillTitle;
        },
        "the title to fade out after A");
    Xdo("keyup z");
    return started;
}

// Waits until the stage is shown.
inline ::testing::AssertionResult WaitForTheStage() {
    return velmora_test::WaitUntil([] { return ShowsTheStage(FullScreenPicture(Screen())); }, "the stage");
}

// Waits until the stage is shown and has faded in. While it fades in every frame is brighter than the
// one before; the first new picture of the stage that is not brighter is one of play (the light
// dimming, or something moving).
inline ::testing::AssertionResult WaitForTheLitStage() {
    std::string before;
    return velmora_test::WaitUntil(
        [&] {
            const std::string now = FullScreenPicture(Screen());
            if (!ShowsTheStage(now)) {
                before.clear();
                return false;
            }
            const bool lit = !before.empty() && now != before && ViewLight(now) <= ViewLight(before);
            before = now;
            return lit;
        },
        "the stage to fade in");
}

}  // namespace port
