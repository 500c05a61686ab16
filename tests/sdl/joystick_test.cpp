// The joystick reading: game controllers (by their layout) before plain joysticks, opened and closed as
// they are plugged in and out while the game runs. SDL's virtual joysticks stand in for devices.
#include "platform/input.h"
#include "sdl_fixture.h"

namespace {

int AttachPlain(int axes, int buttons) {
    return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, axes, buttons, 0);
}

// The open joystick of a virtual device, to move its axes and press its buttons.
SDL_Joystick* Handle(int deviceIndex) {
    return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(deviceIndex));
}

// Lets the device see plugs, unplugs and new axis and button states.
void Settle() {
    SDL_JoystickUpdate();
    SdlWindowTest::Drain();
}

using JoystickTest = SdlWindowTest;

TEST_F(JoystickTest, ControllerStickDpadAndButtons) {
    JoyReading r{};
    EXPECT_FALSE(JoyRead(0, &r)) << "no joystick attached";

    const int device = AttachVirtualController();
    ASSERT_GE(device, 0) << SDL_GetError();
    Settle();
    SDL_Joystick* pad = Handle(device);
    ASSERT_NE(pad, nullptr);
    ASSERT_TRUE(JoyRead(0, &r));
    EXPECT_EQ(r.x, 32768u);
    EXPECT_EQ(r.y, 32768u);
    EXPECT_EQ(r.buttons, 0u);

    struct Case {
        int16_t stickX, stickY;
        int dpadButton;  // -1: none
        int faceButton;  // -1: none
        uint32_t x, y, buttons;
    };
    const Case cases[] = {
        {-32768, 32767, -1, -1, 0, 65535, 0},
        {10000, -20000, -1, -1, 42768, 12768, 0},
        {7999, -7999, -1, -1, 32768, 32768, 0},  // a resting stick's drift
        {8000, -8000, -1, -1, 40768, 24768, 0},
        {32767, 0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1, 0, 32768, 0},  // the d-pad wins over the stick
        {0, 32767, SDL_CONTROLLER_BUTTON_DPAD_UP, -1, 32768, 0, 0},
        {-32768, 0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, -1, 65535, 32768, 0},
        {0, -32768, SDL_CONTROLLER_BUTTON_DPAD_DOWN, -1, 32768, 65535, 0},
        {0, 0, -1, SDL_CONTROLLER_BUTTON_A, 32768, 32768, 1},  // south: button 1
        {0, 0, -1, SDL_CONTROLLER_BUTTON_B, 32768, 32768, 2},  // east: button 2
        {0, 0, -1, SDL_CONTROLLER_BUTTON_X, 32768, 32768, 0},
    };
    for (const Case& c : cases) {
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
            SDL_JoystickSetVirtualButton(pad, b, SDL_RELEASED);
        }
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, c.stickX);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, c.stickY);
        if (c.dpadButton >= 0) {
            SDL_JoystickSetVirtualButton(pad, c.dpadButton, SDL_PRESSED);
        }
        if (c.faceButton >= 0) {
            SDL_JoystickSetVirtualButton(pad, c.faceButton, SDL_PRESSED);
        }
        Settle();
        ASSERT_TRUE(JoyRead(0, &r));
        EXPECT_EQ(r.x, c.x) << "stick " << c.stickX << "," << c.stickY << " dpad " << c.dpadButton;
        EXPECT_EQ(r.y, c.y) << "stick " << c.stickX << "," << c.stickY << " dpad " << c.dpadButton;
        EXPECT_EQ(r.buttons, c.buttons) << "button " << c.faceButton;
    }

    // Unplugged while running: gone at once, and back when plugged in again.
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    Settle();
    EXPECT_FALSE(JoyRead(0, &r));
    const int again = AttachVirtualController();
    ASSERT_GE(again, 0);
    Settle();
    EXPECT_TRUE(JoyRead(0, &r));
    SDL_JoystickDetachVirtual(again);
    Settle();
}

TEST_F(JoystickTest, PlainJoystickAxesAndButtonsComeAfterControllers) {
    const int plain = AttachPlain(2, 4);
    ASSERT_GE(plain, 0) << SDL_GetError();
    // Not a game pad: no buttons (like a motion sensor) is ignored.
    const int sensor = AttachPlain(3, 0);
    ASSERT_GE(sensor, 0) << SDL_GetError();
    Settle();
    SDL_Joystick* stick = Handle(plain);
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualAxis(stick, 0, -32768);
    SDL_JoystickSetVirtualAxis(stick, 1, 32767);
    SDL_JoystickSetVirtualButton(stick, 0, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(stick, 1, SDL_PRESSED);
    Settle();
    JoyReading r{};
    ASSERT_TRUE(JoyRead(0, &r));
    EXPECT_EQ(r.x, 0u);
    EXPECT_EQ(r.y, 65535u);
    EXPECT_EQ(r.buttons, 3u);
    EXPECT_FALSE(JoyRead(1, &r)) << "the sensor must not count as a joystick";

    // A controller plugged in later becomes the first joystick; the plain one moves behind it.
    const int pad = AttachVirtualController();
    ASSERT_GE(pad, 0);
    Settle();
    ASSERT_TRUE(JoyRead(0, &r));
    EXPECT_EQ(r.x, 32768u) << "the controller, at rest";
    ASSERT_TRUE(JoyRead(1, &r));
    EXPECT_EQ(r.x, 0u) << "the plain joystick";

    SDL_JoystickDetachVirtual(pad);
    Settle();
    ASSERT_TRUE(JoyRead(0, &r));
    EXPECT_EQ(r.x, 0u);
    // Device indices shift when one goes; detach the rest by the index each has now.
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i) {
        if (SDL_JoystickIsVirtual(i)) {
            SDL_JoystickDetachVirtual(i);
        }
    }
    Settle();
    EXPECT_FALSE(JoyRead(0, &r));
}

}  // namespace
