// The options through the SDL device: a game controller's presses reach the layer at every pump (Start
// pauses as Space does, Back opens and closes the options screen, the d-pad and the stick move on it, A
// chooses), and the window opens in full screen or as a window, as the options or the command line say.
// SDL's virtual joysticks stand in for a controller.
#include "platform/port/options.h"
#include "platform/port/screens.h"
#include "sdl_fixture.h"

namespace {

class SdlOptions : public SdlWindowTest {
protected:
    void SetUp() override {
        SdlWindowTest::SetUp();
        device_ = AttachVirtualController();
        ASSERT_GE(device_, 0) << SDL_GetError();
        Settle();
        pad_ = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device_));
        ASSERT_NE(pad_, nullptr);
    }
    void TearDown() override {
        SDL_JoystickDetachVirtual(device_);
        Settle();
        SdlWindowTest::TearDown();
    }

    // The device sees the controller's new state; answers the key-downs the game was sent.
    static std::vector<int32_t> Settle() {
        SDL_JoystickUpdate();
        std::vector<int32_t> keys;
        for (const WinMessage& msg : OfKind(Drain(), MSG_KEYDOWN)) keys.push_back(msg.key);
        return keys;
    }
    std::vector<int32_t> Tap(SDL_GameControllerButton button) {
        SDL_JoystickSetVirtualButton(pad_, button, SDL_PRESSED);
        std::vector<int32_t> keys = Settle();
        SDL_JoystickSetVirtualButton(pad_, button, SDL_RELEASED);
        Settle();
        return keys;
    }
    void Stick(int16_t x) {
        SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX, x);
        Settle();
    }

    int device_ = -1;
    SDL_Joystick* pad_ = nullptr;
};

TEST_F(SdlOptions, AControllerPausesAndWorksTheOptionsScreen) {
    EXPECT_EQ(Tap(SDL_CONTROLLER_BUTTON_START), std::vector<int32_t>{KEY_SPACE}) << "Start pauses as Space";
    EXPECT_TRUE(Tap(SDL_CONTROLLER_BUTTON_X).empty());

    EXPECT_TRUE(Tap(SDL_CONTROLLER_BUTTON_BACK).empty());
    ASSERT_TRUE(PortScreenShown()) << "Back opens the options";
    EXPECT_TRUE(Tap(SDL_CONTROLLER_BUTTON_START).empty()) << "the game gets nothing meanwhile";
    // Into the Sound page by A; the stick to the left past half way is a step down, the d-pad another.
    Tap(SDL_CONTROLLER_BUTTON_A);
    Stick(-30000);
    Stick(0);
    Tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(OptionsNow().volume, 80);
    Tap(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_FALSE(PortScreenShown()) << "Back closes it again";
    OptionsReset();
}

using SdlOptionsWindow = SdlWindowTest;

TEST_F(SdlOptionsWindow, OpensAsTheOptionsOrTheCommandLineSay) {
    struct Case {
        const char* what;
        const char* file;  // the options file's line, or null for the command line's
        int startWindow;   // --window 0, --fullscreen 1, neither -1
        bool fullscreen;
    };
    const Case cases[] = {
        {"the options' window", "window = window\n", -1, false},
        {"--fullscreen over it", "window = window\n", 1, true},
        {"--window", nullptr, 0, false},
        {"the default", nullptr, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DevWindowDestroy();
        std::string problem;
        OptionsChange(OptionsParse(c.file != nullptr ? c.file : "", &problem));
        OptionsStartWindow(c.startWindow);
        ASSERT_TRUE(DevWindowCreate("Velmora", 320, 240)) << SDL_GetError();
        Drain();
        EXPECT_EQ(SdlFullscreen(), c.fullscreen);
        EXPECT_EQ(DevFullscreen(), c.fullscreen);
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(SdlMainWindow, &w, &h);
        // A window: the largest whole multiple of 320x240 that leaves a margin on the 1280x1024 screen.
        EXPECT_EQ(w, c.fullscreen ? 1280 : 960);
        EXPECT_EQ(h, c.fullscreen ? 1024 : 720);
    }
    OptionsReset();
}

}  // namespace
