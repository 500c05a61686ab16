// The replay engine: a script fed to the game frame by frame in place of the devices, as velmora-replay
// and velmora --replay both play it. (Whole games played back are the end-to-end tests' and tests/port's.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/device.h"
#include "platform/headless/headless.h"
#include "platform/port/fnv.h"
#include "platform/port/playback.h"
#include "platform/port/screen_hash.h"
#include "platform/window.h"

namespace {

std::vector<WinMessage> Drain() {
    std::vector<WinMessage> out;
    WinMessage msg{};
    while (WinPeekMessage(&msg)) out.push_back(msg);
    return out;
}

ReplayScript Script(const std::string& text) {
    ReplayScript script;
    std::string error;
    EXPECT_TRUE(ParseScript(text, &script, &error)) << error;
    return script;
}

class Playback : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        for (int i = 0; i < 256; ++i) palette_[i] = PalEntry{uint8_t(i), 0, 0, 0};
    }
    void TearDown() override { HeadlessReset(); }

    // One frame as the game runs it: it reads the pad, then its picture is shown.
    void Frame(uint8_t shade = 0) {
        JoyReading joy{};
        JoyRead(0, &joy);
        frame_.assign(320 * 240, shade);
        PortPresent(frame_.data(), 320, 240, 320, palette_, true);
    }

    // The recorder's note that frame `frame` showed a picture of one shade, through the fixture's palette.
    std::string Note(int frame, uint8_t shade) const {
        const std::vector<uint8_t> picture(320 * 240, shade);
        return "# frame " + std::to_string(frame) + " shows screen " + HashHex(ScreenHash(picture.data())) +
               " palette " + HashHex(PaletteHash(palette_)) + "\n";
    }

    std::vector<uint8_t> frame_;
    PalEntry palette_[256];
};

TEST_F(Playback, EachFrameIsAnsweredFromItsLineAndKeyDownsComeBeforeTheirFrame) {
    PlaybackStart(Script("press z\n2 left\npress space\n1 z x joy=1,2,3\n"), PlaybackSettings{false, false, false});
    HeadlessSetKey(KEY_RIGHT, true);  // the keyboard does not steer while playing
    std::vector<WinMessage> posted = Drain();
    ASSERT_EQ(posted.size(), 1u) << "the press before frame 1";
    EXPECT_EQ(posted[0].key, KEY_Z);

    for (int frame = 1; frame <= 2; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_TRUE(KeyIsDown(KEY_LEFT));
        EXPECT_FALSE(KeyIsDown(KEY_RIGHT));
        JoyReading joy{};
        EXPECT_FALSE(JoyRead(0, &joy));
        Frame();
        const std::vector<WinMessage> keys = Drain();
        EXPECT_EQ(keys.size(), frame == 2 ? 1u : 0u) << "space stands before frame 3";
    }
    EXPECT_TRUE(KeyIsDown(KEY_Z));
    EXPECT_TRUE(KeyIsDown(KEY_X));
    JoyReading joy{};
    ASSERT_TRUE(JoyRead(0, &joy));
    EXPECT_EQ(joy.x, 1u);
    EXPECT_EQ(joy.y, 2u);
    EXPECT_EQ(joy.buttons, 3u);
    EXPECT_FALSE(JoyRead(1, &joy));
    Frame();
    EXPECT_FALSE(KeyIsDown(KEY_Z)) << "past the end nothing is held";
    EXPECT_FALSE(JoyRead(0, &joy));
    EXPECT_TRUE(Drain().empty()) << "without closeAtEnd the player of the script closes the window";
    EXPECT_EQ(PlaybackResult().framesPlayed, 3u);

    PlaybackStop();
    EXPECT_TRUE(KeyIsDown(KEY_RIGHT)) << "the keyboard again";
}

TEST_F(Playback, TheRecordingsClockSeedsTheGameAndRealTimeRunsOn) {
    HeadlessSetClock(90000);
    PlaybackStart(Script("clock 4242\n5\n"), PlaybackSettings{true, false, false});
    EXPECT_EQ(ClockNow(), 4242u);
    ClockWait(11);
    EXPECT_EQ(ClockNow(), 4253u);
    PlaybackStop();
    EXPECT_EQ(ClockNow(), 90011u);
    PlaybackStart(Script("clock 4242\n5\n"), PlaybackSettings{false, false, false});
    EXPECT_EQ(ClockNow(), 90011u) << "the replay tool sets its own clock";
}

TEST_F(Playback, EscapeClosesAfterTheLastFrameAndSpacePausesTheWatching) {
    PlaybackStart(Script("2\n"), PlaybackSettings{false, true, false});
    PortKeyDown(RAW_LEFT, false, 0);  // dropped
    PortKeyDown(RAW_SPACE, false, 0);
    PortKeyDown(RAW_SPACE, true, 0);  // a held Space does not flicker
    std::vector<WinMessage> got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, MSG_ACTIVATEAPP);
    EXPECT_EQ(got[0].flag, 0) << "paused: the game stands still";
    PortFocus(false);
    PortFocus(true);
    got = Drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].flag, 0) << "back in front but still paused";
    PortKeyDown(RAW_SPACE, false, 0);
    got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].flag, 1);

    Frame();
    EXPECT_TRUE(Drain().empty());
    Frame();
    got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, MSG_KEYDOWN);
    EXPECT_EQ(got[0].key, KEY_ESCAPE);
    EXPECT_TRUE(PlaybackResult().ended);
    PortKeyDown(RAW_ESCAPE, false, 0);
    EXPECT_EQ(Drain().size(), 1u) << "the player's Escape still ends the game";
}

TEST_F(Playback, TheFirstNotedPictureThatDiffersEndsIt) {
    // Frame 1 shows shade 1, frame 2 shade 2; the recording says frame 1 showed shade 1 and frame 2 shade 9.
    PlaybackStart(Script(Note(1, 1) + Note(2, 9) + "5\n"), PlaybackSettings{false, true, true});
    Frame(1);
    Frame(2);  // as a frame ends, the screen still shows the one before: frame 1's picture is checked
    EXPECT_EQ(PlaybackResult().checked, 1u);
    EXPECT_EQ(PlaybackResult().differsAt, 0u);
    EXPECT_TRUE(Drain().empty());
    Frame(3);
    const PlaybackOutcome outcome = PlaybackResult();
    EXPECT_EQ(outcome.checked, 1u);
    EXPECT_EQ(outcome.differsAt, 2u);
    EXPECT_TRUE(outcome.ended);
    const std::vector<WinMessage> got = Drain();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().key, KEY_ESCAPE);
}

TEST_F(Playback, NotedPicturesOutOfOrderAreAllChecked) {
    // The note of frame 3 (the same as shown) stands before the note of frame 1 (another picture).
    ReplayScript script = Script(Note(3, 3) + Note(1, 9) + "5\n");
    std::string error;
    ASSERT_TRUE(ScriptOrderChecks(&script, &error)) << error;
    PlaybackStart(script, PlaybackSettings{false, true, true});
    Frame(1);
    Frame(2);
    const PlaybackOutcome outcome = PlaybackResult();
    EXPECT_EQ(outcome.differsAt, 1u) << "frame 1's note was passed over";
    EXPECT_TRUE(outcome.ended);
}

}  // namespace
