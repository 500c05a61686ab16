// The message queue, presentation through WinPeekMessage, the virtual clock and the fault controls.
#include <gtest/gtest.h>

#include <vector>

#include "display_fixture.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/memory.h"
#include "platform/window.h"

namespace {

// Takes messages until WinPeekMessage reports none, so the queue is empty afterwards. Presentation
// also runs through that call, so the display tests use Drain to have a written surface shown and
// ignore what it returns.
std::vector<WinMessage> Drain() {
    std::vector<WinMessage> out;
    WinMessage msg;
    while (WinPeekMessage(&msg)) out.push_back(msg);
    return out;
}

TEST(Window, MessagesComeOutInOrderAndCloseBecomesDestroy) {
    HeadlessReset();
    ASSERT_TRUE(WinCreate("Velmora", 320, 240));
    WinPostMessage(MSG_KEYDOWN, KEY_SPACE, 0);
    // Of these three only the close leaves anything in the queue: the paint and the key are used
    // up without a message. The five expected are therefore two from WinCreate (activate, move),
    // the posted space key, the destroy and the quit with its code 3.
    WinDefaultProc(WinMessage{MSG_CLOSE, KEY_NONE, 0});
    WinDefaultProc(WinMessage{MSG_PAINT, KEY_NONE, 0});
    WinDefaultProc(WinMessage{MSG_KEYDOWN, KEY_ESCAPE, 0});
    WinPostQuit(3);
    std::vector<WinMessage> got = Drain();
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].kind, MSG_ACTIVATEAPP);
    EXPECT_EQ(got[0].flag, 1);
    EXPECT_EQ(got[1].kind, MSG_MOVE);
    EXPECT_EQ(got[2].kind, MSG_KEYDOWN);
    EXPECT_EQ(got[2].key, KEY_SPACE);
    EXPECT_EQ(got[3].kind, MSG_DESTROY);
    EXPECT_EQ(got[4].kind, MSG_QUIT);
    EXPECT_EQ(got[4].flag, 3);

    // The window is the screen: the client area is the whole visible surface, the window's own size
    // until a display mode is set, then the mode's.
    struct Case {
        int modeWidth;  // 0: no display yet
        int modeHeight;
    } cases[] = {{0, 0}, {320, 240}, {640, 480}};
    // The first case has no device, so the 320x240 given to WinCreate is expected. Each later
    // device is released before the next is created, so every mode is set on a fresh one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modeWidth);
        DispDevice* dev = c.modeWidth != 0 ? DispCreate() : nullptr;
        if (dev != nullptr) {
            ASSERT_TRUE(DispSetMode(dev, c.modeWidth, c.modeHeight, 8));
        }
        // Starting at -1 makes a call that leaves an output unwritten fail, even where 0 is
        // expected.
        int32_t l = -1, t = -1, r = -1, b = -1;
        WinGetClientRect(&l, &t, &r, &b);
        EXPECT_EQ(l, 0);
        EXPECT_EQ(t, 0);
        EXPECT_EQ(r, dev != nullptr ? c.modeWidth : 320);
        EXPECT_EQ(b, dev != nullptr ? c.modeHeight : 240);
        if (dev != nullptr) {
            DispReleaseDevice(dev);
        }
    }
    WinDestroy();

    // The first window check from here fails, and a failed creation must leave no activate or move
    // message behind.
    HeadlessFailAt(FAULT_WINDOW, 1);
    EXPECT_FALSE(WinCreate("Velmora", 320, 240));
    EXPECT_TRUE(Drain().empty());
}

// Serves as both the idle hook and the frame hook; the context must point to an int that outlives
// the hook's use.
void CountCalls(void* context) { ++*static_cast<int*>(context); }

TEST(Window, WaitCallsTheIdleHookOrPostsAClose) {
    HeadlessReset();
    // With an empty queue and no hook nothing could ever end the wait, so it posts a close and
    // returns.
    WinWaitMessage();
    std::vector<WinMessage> got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, MSG_CLOSE);

    int idle = 0;
    HeadlessSetIdleHook(CountCalls, &idle);
    WinWaitMessage();
    EXPECT_EQ(idle, 1);
    EXPECT_TRUE(Drain().empty());
    WinPostMessage(MSG_PAINT, KEY_NONE, 0);
    WinWaitMessage();
    EXPECT_EQ(idle, 1) << "a queued message ends the wait at once";

    HeadlessReset();
    EXPECT_TRUE(Drain().empty()) << "the reset empties the queue";
}

class Present : public DisplayChainTest {
protected:
    int frames = 0;

    // The palette entry is set before the base SetUp so that it is there when the display chain is
    // made. The drain comes before the hook is set, which keeps messages and pictures from the
    // setup out of the count.
    void SetUp() override {
        startPalette[1] = {10, 20, 30, 0};
        DisplayChainTest::SetUp();
        Drain();
        HeadlessSetFrameHook(CountCalls, &frames);
    }
    void TearDown() override {
        DisplayChainTest::TearDown();
        HeadlessReset();
    }
};

TEST_F(Present, OnlyAWrittenVisibleSurfaceIsANewFrame) {
    // Counts are compared with this starting value, since the setup may already have presented
    // frames.
    const uint64_t shown = HeadlessLastFrame().presented;
    ASSERT_TRUE(DispFill(back, Rect{0, 0, 320, 240}, 1));
    Drain();
    EXPECT_EQ(frames, 0) << "the back buffer is not visible";

    ASSERT_TRUE(DispFlip(primary));
    Drain();
    EXPECT_EQ(frames, 1);
    const HeadlessFrame& frame = HeadlessLastFrame();
    EXPECT_EQ(frame.presented, shown + 1);
    ASSERT_EQ(frame.width, 320);
    ASSERT_EQ(frame.height, 240);
    ASSERT_EQ(frame.pixels.size(), 320u * 240u);
    EXPECT_EQ(frame.pixels[0], 1);
    EXPECT_EQ(frame.pixels[320 * 240 - 1], 1);
    EXPECT_EQ(frame.palette[1].blue, 30);
    Drain();
    EXPECT_EQ(frames, 1) << "shown once";

    PalEntry changed{40, 50, 60, 0};
    ASSERT_TRUE(DispSetPaletteEntries(palette, 1, 1, &changed));
    Drain();
    EXPECT_EQ(frames, 1) << "a palette change alone is not a new frame";
    EXPECT_EQ(HeadlessLastFrame().palette[1].red, 40) << "but it is shown";
    EXPECT_EQ(HeadlessLastFrame().presented, shown + 1);

    // A 2x2 copy is enough: any write to the visible surface makes the whole surface a new frame.
    ASSERT_TRUE(DispCopy(primary, 0, 0, back, Rect{0, 0, 2, 2}, false));
    Drain();
    EXPECT_EQ(frames, 2) << "a copy onto the visible surface";

    // No Drain follows this flip, so its frame is still pending at the reset. The hook is set
    // again afterwards so that a surviving frame would be counted and make 3.
    ASSERT_TRUE(DispFlip(primary));
    HeadlessReset();
    HeadlessSetFrameHook(CountCalls, &frames);
    Drain();
    EXPECT_EQ(frames, 2) << "the reset forgets a pending frame";
}

TEST(Clock, StandsStillAndMovesOnlyByTheWait) {
    HeadlessReset();
    EXPECT_EQ(ClockNow(), 0u);
    HeadlessSetClock(1000);
    EXPECT_EQ(ClockNow(), 1000u);
    EXPECT_EQ(ClockNow(), 1000u);
    ClockWait(11);
    EXPECT_EQ(ClockNow(), 1011u);
    ClockWait(0);
    EXPECT_EQ(ClockNow(), 1011u);
    // 0xFFFFFFFA is 6 below the wrap, so a wait of 11 passes zero and ends at 5.
    HeadlessSetClock(0xFFFFFFFAu);
    ClockWait(11);
    EXPECT_EQ(ClockNow(), 5u) << "wraps like the 32-bit millisecond clock";
}

TEST(Faults, NthCheckAlwaysAndAnyPoint) {
    HeadlessReset();
    // Each round makes one fault check, in MemAlloc; freeing makes none, and a failed round passes
    // null to MemFree.
    auto allocs = [](int n) {
        std::vector<bool> ok;
        for (int i = 0; i < n; ++i) {
            void* p = MemAlloc(16);
            ok.push_back(p != nullptr);
            MemFree(p);
        }
        return ok;
    };
    // Counting starts at this call: the second allocation fails, once. With true as the third
    // argument every later one fails too, and 0 turns the fault off.
    HeadlessFailAt(FAULT_MEM_ALLOC, 2);
    EXPECT_EQ(allocs(4), (std::vector<bool>{true, false, true, true}));
    HeadlessFailAt(FAULT_MEM_ALLOC, 2, true);
    EXPECT_EQ(allocs(4), (std::vector<bool>{true, false, false, false}));
    HeadlessFailAt(FAULT_MEM_ALLOC, 0);
    EXPECT_EQ(allocs(2), (std::vector<bool>{true, true}));

    const int before = HeadlessFaultChecks();
    // 4 + 4 + 2 allocations: checks that pass are counted as well, and setting a new fault does
    // not restart the total.
    EXPECT_EQ(before, 10);
    HeadlessFailAnyAt(3);
    DispDevice* dev = DispCreate();  // the first check counted from here
    EXPECT_NE(dev, nullptr);
    DispReleaseDevice(dev);
    // DispCreate was check 1, so these allocations are checks 2, 3 and 4 and the middle one fails.
    // That makes four checks since `before`.
    EXPECT_EQ(allocs(3), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(HeadlessFaultChecks(), before + 4);
    MemFree(nullptr);

    HeadlessReset();
    EXPECT_EQ(HeadlessFaultChecks(), 0);
    EXPECT_EQ(allocs(2), (std::vector<bool>{true, true}));
}

TEST(Input, KeysAndJoystickAreWhatWasSet) {
    HeadlessReset();
    JoyReading joy{};
    EXPECT_FALSE(JoyRead(0, &joy));
    HeadlessSetJoystick(true, JoyReading{10000, 55535, 3});
    ASSERT_TRUE(JoyRead(0, &joy));
    EXPECT_EQ(joy.x, 10000u);
    EXPECT_EQ(joy.y, 55535u);
    EXPECT_EQ(joy.buttons, 3u);
    EXPECT_FALSE(JoyRead(1, &joy));
    HeadlessSetKey(KEY_Z, true);
    HeadlessSetKey(KEY_LEFT, true);
    EXPECT_TRUE(KeyIsDown(KEY_Z));
    EXPECT_TRUE(KeyIsDown(KEY_LEFT));
    EXPECT_FALSE(KeyIsDown(KEY_X));
    HeadlessReleaseAllKeys();
    EXPECT_FALSE(KeyIsDown(KEY_Z));
    // Left down on purpose, so that the reset has a held key and a present joystick to clear.
    HeadlessSetKey(KEY_X, true);
    HeadlessReset();
    EXPECT_FALSE(KeyIsDown(KEY_X));
    EXPECT_FALSE(JoyRead(0, &joy));
}

}  // namespace
