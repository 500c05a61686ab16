// The frame pacer: a frame starts no earlier than 11 ms after the previous one began, a late frame is
// not caught up, and the wrap of the millisecond clock changes nothing.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "support/game_dir.h"

namespace {

class FramePacer : public ::testing::Test {
protected:
    void SetUp() override {
        velmora_test::ResetGlobals();
        ASSERT_TRUE(DDInit(DisplayModes));
        SceneNo = 2;  // no scene: the frame only paces, reads the pad and presents
    }
    void TearDown() override { velmora_test::ReleaseEverything(); }

    // The clock stands still except while the pacer waits, so after a frame it reads that frame's start.
    uint32_t FrameStart() {
        EXPECT_TRUE(UpdateFrame());
        return ClockNow();
    }
};

TEST_F(FramePacer, FramesBeginElevenMillisecondsApart) {
    HeadlessSetClock(1000);
    std::vector<uint32_t> starts;
    for (int i = 0; i < 5; ++i) {
        starts.push_back(FrameStart());
    }
    EXPECT_EQ(starts, (std::vector<uint32_t>{1000, 1011, 1022, 1033, 1044}));
}

TEST_F(FramePacer, LateFrameIsNotCaughtUp) {
    HeadlessSetClock(500);
    const uint32_t first = FrameStart();
    // This frame's work took 30 ms: the next one begins at once, the one after it 11 ms later.
    HeadlessSetClock(first + 30);
    EXPECT_EQ(FrameStart(), first + 30);
    EXPECT_EQ(FrameStart(), first + 41);
    // A frame that took 5 ms still waits for the rest of its 11.
    HeadlessSetClock(first + 46);
    EXPECT_EQ(FrameStart(), first + 52);
}

TEST_F(FramePacer, ClockWrapNeitherStallsNorHurries) {
    for (uint32_t start : {0xFFFFFFF0u, 0xFFFFFFF5u, 0xFFFFFFFFu, 0x7FFFFFF8u}) {
        SCOPED_TRACE(start);
        ResetFramePacer();
        HeadlessSetClock(start);
        uint32_t previous = FrameStart();
        EXPECT_EQ(previous, start);
        for (int i = 0; i < 4; ++i) {
            const uint32_t next = FrameStart();
            EXPECT_EQ(uint32_t(next - previous), 11u);
            previous = next;
        }
        // A late frame across the wrap begins at once.
        HeadlessSetClock(previous + 20);
        EXPECT_EQ(FrameStart(), uint32_t(previous + 20));
    }
}

TEST_F(FramePacer, WaitLeftCountsDownToTheNextStart) {
    HeadlessSetClock(0xFFFFFFFA);
    EXPECT_EQ(FrameWaitLeft(), 0u) << "a fresh pacer lets the first frame begin at once";
    EXPECT_TRUE(CheckFrameRate(85));
    EXPECT_EQ(FrameWaitLeft(), 11u);
    EXPECT_FALSE(CheckFrameRate(85));
    HeadlessSetClock(0xFFFFFFFA + 10u);
    EXPECT_EQ(FrameWaitLeft(), 1u);
    EXPECT_FALSE(CheckFrameRate(85));
    HeadlessSetClock(0xFFFFFFFA + 11u);
    EXPECT_EQ(FrameWaitLeft(), 0u);
    EXPECT_TRUE(CheckFrameRate(85));
    // Other rates use whole-number division of 1000 ms.
    ResetFramePacer();
    EXPECT_TRUE(CheckFrameRate(60));
    EXPECT_EQ(FrameWaitLeft(), 16u);
}

}  // namespace
