// The SDL device's window for one test, under a real (virtual) X display: made at the start, closed at
// the end, and SDL must then be fully shut down. Messages are collected through the platform's queue. The
// port layer starts afresh with each test, and hears of the display's end as the core would tell it.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>
#include <vector>
#include "platform/device.h"
#include "platform/port/port.h"
#include "platform/sdl/sdl_device.h"
#include "platform/window.h"

// A key-down as SDL reports it from the keyboard, for the window.
inline void PushKey(SDL_Scancode scancode, uint16_t mod = KMOD_NONE, uint8_t repeat = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = SDL_GetWindowID(SdlMainWindow);
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// A virtual game controller plugged in: its device index, or -1 with SDL_GetError saying why.
inline int AttachVirtualController() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    return SDL_JoystickAttachVirtualEx(&desc);
}

class SdlWindowTest : public ::testing::Test {
public:
    // Everything the device has turned into messages so far.
    static std::vector<WinMessage> Drain() {
        DevPumpEvents(false);
        std::vector<WinMessage> out;
        WinMessage msg{};
        while (WinPeekMessage(&msg)) {
            out.push_back(msg);
        }
        return out;
    }

    static std::vector<WinMessage> OfKind(const std::vector<WinMessage>& all, MsgKind kind) {
        std::vector<WinMessage> out;
        for (const WinMessage& msg : all) {
            if (msg.kind == kind) {
                out.push_back(msg);
            }
        }
        return out;
    }

protected:
    void SetUp() override {
        PortReset();
        ASSERT_TRUE(DevWindowCreate("Velmora", 320, 240)) << SDL_GetError();
        ASSERT_NE(SdlMainWindow, nullptr);
        Drain();  // what the X server sends at start (exposure, focus) is not the test's
    }

    void TearDown() override {
        DevDisplayClose();
        PortDisplayClosed();
        DevWindowDestroy();
        EXPECT_EQ(SdlMainWindow, nullptr);
        EXPECT_EQ(SDL_WasInit(0), 0u) << "SDL still up after the window closed";
    }
};
