// The window procedure: Escape, Space, focus, moves, paints and the palette messages.
#include <gtest/gtest.h>

#include "support/game_dir.h"
#include "support/shown_frame.h"

namespace {

using velmora_test::PumpMessages;

class WindowProcedure : public ::testing::Test {
protected:
    void SetUp() override {
        velmora_test::ResetGlobals();
        ASSERT_TRUE(WinCreate("Velmora", 320, 240));
        DrainQueue();
    }
    void TearDown() override {
        velmora_test::ReleaseEverything();
        WinDestroy();
    }

    // Takes every waiting message without handling it.
    static std::vector<WinMessage> DrainQueue() {
        std::vector<WinMessage> taken;
        WinMessage msg;
        while (WinPeekMessage(&msg)) {
            taken.push_back(msg);
        }
        return taken;
    }

    static void KeyDown(KeyCode key) { WndProc(WinMessage{MSG_KEYDOWN, key, 0}); }

    // The pause blip as the only sound group, made from a tiny sound file.
    void MakePauseSound(const velmora_test::GameFolder& folder) {
        velmora_test::WriteBytes(folder / "pause.wav", PcmWave8(SquareWave8(64)));
        ASSERT_TRUE(DS_Init(22050, 8, 1));
        ASSERT_TRUE(DSCreateBufferGropeFromFile(&SoundGroups[SE_PAUSE], "pause.wav", 1, 0));
        HeadlessClearSoundCalls();
    }
};

TEST_F(WindowProcedure, EscapeClosesTheWindowAndEndsTheLoop) {
    KeyDown(KEY_ESCAPE);
    std::vector<WinMessage> queued = DrainQueue();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].kind, MSG_CLOSE);

    // The close request is left to the default, which destroys the window; that posts the quit.
    WndProc(queued[0]);
    queued = DrainQueue();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].kind, MSG_DESTROY);
    WndProc(queued[0]);
    queued = DrainQueue();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].kind, MSG_QUIT);
    EXPECT_EQ(queued[0].flag, 0);
}

TEST_F(WindowProcedure, SpaceTogglesThePauseOnlyInTheGameScene) {
    velmora_test::GameFolder folder(false);
    MakePauseSound(folder);

    SceneNo = 0;
    KeyDown(KEY_SPACE);
    EXPECT_FALSE(PauseFlag);
    EXPECT_TRUE(velmora_test::SoundsPlayed().empty());

    EXPECT_EQ(HeadlessWindowTitle(), "Velmora");

    // Every key-down counts, auto-repeated ones too, and the blip sounds for pausing and resuming; the
    // window's title follows.
    SceneNo = 1;
    const bool expected[] = {true, false, true};
    for (bool paused : expected) {
        KeyDown(KEY_SPACE);
        EXPECT_EQ(PauseFlag, paused);
        EXPECT_EQ(HeadlessWindowTitle(), paused ? "Velmora \u2014 paused" : "Velmora");
    }
    EXPECT_EQ(velmora_test::SoundsPlayed(), (std::vector<int>{SE_PAUSE, SE_PAUSE, SE_PAUSE}));

    // Other keys do nothing and queue nothing.
    for (KeyCode key : {KEY_Z, KEY_X, KEY_LEFT, KEY_OTHER}) {
        KeyDown(key);
    }
    EXPECT_TRUE(PauseFlag);
    EXPECT_EQ(velmora_test::SoundsPlayed().size(), 3u);
    EXPECT_TRUE(DrainQueue().empty());
}

TEST_F(WindowProcedure, FocusAndMoveKeepTheirState) {
    WndProc(WinMessage{MSG_ACTIVATEAPP, 0, 1});
    EXPECT_TRUE(AppActive);
    WndProc(WinMessage{MSG_ACTIVATEAPP, 0, 0});
    EXPECT_FALSE(AppActive);

    WndProc(WinMessage{MSG_MOVE, 0, 0});
    int32_t l = 0, t = 0, r = 0, b = 0;
    WinGetClientRect(&l, &t, &r, &b);
    EXPECT_EQ(ClientRect.left, l);
    EXPECT_EQ(ClientRect.top, t);
    EXPECT_EQ(ClientRect.right, r);
    EXPECT_EQ(ClientRect.bottom, b);
    EXPECT_EQ(r - l, 320);
    EXPECT_EQ(b - t, 240);
}

TEST_F(WindowProcedure, PaletteMessagesReattachTheDisplayPalette) {
    // Without a display there is nothing to attach.
    int checks = HeadlessFaultChecks();
    WndProc(WinMessage{MSG_QUERYNEWPALETTE, 0, 0});
    EXPECT_EQ(HeadlessFaultChecks(), checks);

    ASSERT_TRUE(DDInit(DisplayModes));
    // An attach that fails shows whether the procedure tried one.
    struct Case {
        WinMessage msg;
        bool attaches;
    } cases[] = {
        {{MSG_QUERYNEWPALETTE, 0, 0}, true},
        {{MSG_PALETTECHANGED, 0, 0}, true},
        {{MSG_PALETTECHANGED, 0, 1}, false},  // this window changed it itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.msg.kind) * 10 + c.msg.flag);
        checks = HeadlessFaultChecks();
        WndProc(c.msg);
        EXPECT_EQ(HeadlessFaultChecks() > checks, c.attaches);
    }
    EXPECT_TRUE(DrainQueue().empty());
}

// The window is the screen: a repaint puts the logical screen on the whole visible surface, as a frame's
// presentation does, in both display modes. Nothing else of the back buffer is shown.
TEST_F(WindowProcedure, PaintShowsTheLogicalScreenOnTheWholeVisibleSurfaceOnceRunning) {
    struct Case {
        bool mode320;
        int32_t width;
        int32_t height;
    } cases[] = {{true, 320, 240}, {false, 640, 480}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        velmora_test::ReleaseEverything();
        velmora_test::ResetGlobals();
        HeadlessOfferModes(c.mode320, !c.mode320);
        ASSERT_TRUE(DDInit(DisplayModes));
        PumpMessages();
        WndProc(WinMessage{MSG_MOVE, 0, 0});
        EXPECT_EQ(ClientRect.left, 0);
        EXPECT_EQ(ClientRect.top, 0);
        EXPECT_EQ(ClientRect.right, c.width);
        EXPECT_EQ(ClientRect.bottom, c.height);

        // The logical screen a pattern, the rest of a larger back buffer 9, the visible surface 1.
        DDFillRect(&BackBuffer, 0, 0, c.width, c.height, 9);
        auto logical = [](int x, int y) { return uint8_t(2 + (x / 7 + y / 5) % 200); };
        DispLockInfo lock{};
        ASSERT_TRUE(DDLockSurface(&BackBuffer, &lock));
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                lock.pixels[size_t(y) * size_t(lock.pitch) + size_t(x)] = logical(x, y);
            }
        }
        DispUnlock(BackBuffer.surface);
        DDFillRect(&PrimarySurface, 0, 0, c.width, c.height, 1);
        PumpMessages();

        const uint64_t shown = HeadlessLastFrame().presented;
        AppRunning = false;
        WndProc(WinMessage{MSG_PAINT, 0, 0});
        PumpMessages();
        EXPECT_EQ(HeadlessLastFrame().presented, shown) << "nothing is painted before start-up ends";

        AppRunning = true;
        WndProc(WinMessage{MSG_PAINT, 0, 0});
        PumpMessages();
        const HeadlessFrame& frame = HeadlessLastFrame();
        EXPECT_EQ(frame.presented, shown + 1);
        ASSERT_EQ(frame.width, c.width);
        ASSERT_EQ(frame.height, c.height);
        EXPECT_EQ(velmora_test::PixelsUnlike(frame, logical), 0);
    }
}

}  // namespace
