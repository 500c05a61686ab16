// The flight recorder: what the game was answered, frame by frame, as a velmora-replay script in
// user_data/last-run.replay. (That the real game's file replays to the same game is shown in tests/port;
// where a frame ends, in the layer's input tests.)
#include <gtest/gtest.h>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/port/recorder.h"
#include "platform/port/script.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const char* const REPLAY_FILE = "user_data/last-run.replay";

std::string ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Lines(const std::string& text, bool comments) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (comments == (!line.empty() && line[0] == '#')) {
            lines.push_back(line);
        }
    }
    return lines;
}

// One frame in which the game asked for the arrows and the buttons and the joystick, as GetPadState does.
void Frame(uint32_t downKeys, bool joystick = false, JoyReading joy = {}) {
    RecorderJoystick(joystick, joy);
    const KeyCode keys[] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_Z, KEY_X};
    for (int i = 0; i < 6; ++i) {
        RecorderKey(keys[i], (downKeys & (1u << i)) != 0);
    }
    RecorderFrameEnd();
}

// A recording run in a folder of the test's: the recorder asked for, as the program's entry asks.
class FlightRecorder : public ::testing::Test {
protected:
    void SetUp() override { RecorderEnable(true); }
    void TearDown() override {
        RecorderStop();
        RecorderEnable(false);
    }
};

constexpr uint32_t BIT_LEFT = 1, BIT_UP = 4, BIT_Z = 16, BIT_X = 32;

TEST_F(FlightRecorder, WritesTheRunAsAReplayScript) {
    velmora_test::WorkingFolder folder("velmora-recorder-script");
    std::ofstream(REPLAY_FILE) << "1 left\n# the run before\n";

    RecorderStart();
    RecorderClock(4242);
    RecorderClock(4250);       // only the first reading seeds the game
    RecorderPress(KEY_OTHER);  // a key the game has no name for is not kept
    Frame(BIT_LEFT);
    Frame(BIT_LEFT);
    Frame(BIT_LEFT);
    RecorderPress(KEY_SPACE);
    Frame(BIT_LEFT);  // the same input as before, but after a key-down: a line of its own
    Frame(BIT_Z | BIT_X, true, JoyReading{100, 65535, 3});
    RecorderFrameEnd();  // a frame in which no input was read
    Frame(BIT_UP);
    // Keys the game did not ask about are not held, whatever the keyboard says.
    RecorderKey(KEY_ESCAPE, true);
    RecorderKey(KEY_DOWN, false);
    RecorderFrameEnd();
    RecorderPress(KEY_ESCAPE);
    RecorderStop();
    RecorderFrameEnd();  // after the end nothing is added
    RecorderPress(KEY_SPACE);

    const std::string text = ReadAll(REPLAY_FILE);
    const std::vector<std::string> want = {
        "clock 4242", "3 left", "press space", "1 left", "1 z x joy=100,65535,3", "1", "1 up", "1", "press escape"};
    EXPECT_EQ(Lines(text, false), want) << text;
    const std::vector<std::string> comments = Lines(text, true);
    ASSERT_FALSE(comments.empty());
    EXPECT_EQ(comments.back(), "# The run ended after frame 8.");
    EXPECT_EQ(text.rfind("# Velmora flight recorder", 0), 0u) << "the run before is replaced";
}

TEST_F(FlightRecorder, WritesAsTheRunGoesOn) {
    velmora_test::WorkingFolder folder("velmora-recorder-flush");
    RecorderStart();
    RecorderClock(7);
    for (int i = 0; i < 1000; ++i) {
        Frame(i % 2 == 0 ? BIT_LEFT : BIT_Z);
    }
    // Still running: most of it is on disk already, so a crash would keep it.
    const std::vector<std::string> soFar = Lines(ReadAll(REPLAY_FILE), false);
    EXPECT_GE(soFar.size(), 1u + 700u);
    RecorderStop();
    EXPECT_EQ(Lines(ReadAll(REPLAY_FILE), false).size(), 1u + 1000u);
}

TEST_F(FlightRecorder, StopsAtItsSizeLimitAndSaysWhere) {
    velmora_test::WorkingFolder folder("velmora-recorder-limit");
    RecorderStart();
    RecorderClock(1);
    // Every frame differs from the one before: one line each, until the file is full.
    const uint64_t frames = 3000000;
    for (uint64_t i = 0; i < frames; ++i) {
        Frame(i % 2 == 0 ? BIT_LEFT : BIT_UP);
    }
    RecorderStop();
    EXPECT_LE(fs::file_size(REPLAY_FILE), 16u << 20);

    const std::string text = ReadAll(REPLAY_FILE);
    uint64_t covered = 0;
    for (const std::string& line : Lines(text, false)) {
        if (line.rfind("clock", 0) != 0) {
            covered += std::stoull(line);
        }
    }
    EXPECT_GT(covered, 1000000u);
    EXPECT_LT(covered, frames);
    const std::vector<std::string> comments = Lines(text, true);
    ASSERT_GE(comments.size(), 2u);
    EXPECT_EQ(comments[comments.size() - 2], "# The recording stops after frame " + std::to_string(covered) +
                                                 ": the file reached its size limit. A replay ends there.");
    EXPECT_EQ(comments.back(), "# The run ended after frame " + std::to_string(frames) + ".");
}

TEST_F(FlightRecorder, OutsideADataFolderOrUnaskedNothingIsWritten) {
    {
        velmora_test::WorkingFolder folder("velmora-recorder-elsewhere", false);
        RecorderStart();
        RecorderClock(1);
        Frame(BIT_LEFT);
        RecorderStop();
        EXPECT_FALSE(fs::exists("user_data"));
    }
    velmora_test::WorkingFolder folder("velmora-recorder-unasked");
    RecorderEnable(false);  // the tests' and the replay tool's runs
    RecorderStart();
    Frame(BIT_LEFT);
    RecorderStop();
    EXPECT_FALSE(fs::exists(REPLAY_FILE));
}

// A game killed at any moment leaves a recording that replays as far as it was written; a second game
// started on the same folder takes the file's place, and the first one's lines never reach it.
TEST_F(FlightRecorder, TheFileReplaysAtEveryMomentAndIsNeverWrittenByTwoGames) {
    velmora_test::WorkingFolder folder("velmora-recorder-two");
    RecorderStart();
    RecorderClock(9);
    ReplayScript script;
    std::string error;
    ASSERT_TRUE(LoadScript(REPLAY_FILE, &script, &error)) << "in place from the start: " << error;
    EXPECT_EQ(script.totalFrames, 0u);
    for (int i = 0; i < 600; ++i) {
        Frame(i % 3 == 0 ? BIT_LEFT : BIT_Z);
    }
    ASSERT_TRUE(LoadScript(REPLAY_FILE, &script, &error)) << "while it runs: " << error;
    EXPECT_GE(script.totalFrames, 256u);
    EXPECT_LE(script.totalFrames, 600u);

    // The other game, as its recorder starts: a file of its own, put in the place.
    HostSafeFile other;
    const std::string text = "# the other game\nclock 1\n5 up\n";
    // Where the system keeps an open file from being replaced (Windows may), the other game records nothing.
    const bool placed = HostSafeBegin(REPLAY_FILE, &other, &error) &&
                        HostSafeWrite(&other, reinterpret_cast<const uint8_t*>(text.data()), text.size()) &&
                        HostSafePlace(&other, &error);
    HostSafeAbort(&other);  // harmless once placed: its file stays
    for (int i = 0; i < 600; ++i) {
        Frame(BIT_UP);
    }
    RecorderStop();
    if (placed) {
        EXPECT_EQ(ReadAll(REPLAY_FILE), text) << "the first game's lines reached the other's file";
    } else {
        const std::string mine = ReadAll(REPLAY_FILE);
        EXPECT_NE(mine.find("# The run ended after frame 1200."), std::string::npos) << mine;
    }
}

}  // namespace
