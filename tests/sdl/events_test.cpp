// SDL events become the game's messages: keys (letters by their label in the layout, the rest by
// position, through the port layer's bindings), focus, close requests, exposure and moves; Alt+Enter and
// F11 switch the window and never reach the game.
#include <cstdlib>
#include <string>
#include <utility>
#include "platform/input.h"
#include "platform/port/port.h"
#include "sdl_fixture.h"
#include "support/wait_until.h"
#include "x11_window.h"

namespace {

void PushWindowEvent(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(SdlMainWindow);
    event.window.event = static_cast<uint8_t>(id);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

bool IsFullscreen() { return SdlFullscreen(); }

using EventsTest = SdlWindowTest;

TEST_F(EventsTest, KeysArriveByPhysicalPositionIncludingRepeats) {
    struct Case {
        SDL_Scancode scancode;
        KeyCode key;
    };
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, KEY_ESCAPE}, {SDL_SCANCODE_SPACE, KEY_SPACE}, {SDL_SCANCODE_LEFT, KEY_LEFT},
        {SDL_SCANCODE_RIGHT, KEY_RIGHT},   {SDL_SCANCODE_UP, KEY_UP},       {SDL_SCANCODE_DOWN, KEY_DOWN},
        {SDL_SCANCODE_Z, KEY_Z},           {SDL_SCANCODE_X, KEY_X},         {SDL_SCANCODE_A, KEY_OTHER},
        {SDL_SCANCODE_RETURN, KEY_OTHER},  {SDL_SCANCODE_F9, KEY_OTHER},
    };
    for (const Case& c : cases) {
        PushKey(c.scancode);
        PushKey(c.scancode, KMOD_NONE, 1);  // auto-repeat is a key press for the game too
        const std::vector<WinMessage> keys = OfKind(Drain(), MSG_KEYDOWN);
        ASSERT_EQ(keys.size(), 2u) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(keys[0].key, c.key) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(keys[1].key, c.key) << SDL_GetScancodeName(c.scancode);
    }
}

// Letters are the keys that carry them in the player's layout; arrows, Space, Escape and the rest stay
// where they are. The virtual X server's layout cannot be changed here, so other layouts are stood in
// for by their answer to "which key carries this letter".
SDL_Scancode German(SDL_Keycode key) {  // Z and Y change places
    return key == SDLK_z ? SDL_SCANCODE_Y : key == SDLK_y ? SDL_SCANCODE_Z : SDL_GetScancodeFromKey(key);
}
SDL_Scancode French(SDL_Keycode key) {  // Z where others have W; X stays
    return key == SDLK_z ? SDL_SCANCODE_W : key == SDLK_w ? SDL_SCANCODE_Z : SDL_GetScancodeFromKey(key);
}
SDL_Scancode NoLatinLetters(SDL_Keycode key) {
    return (key >= SDLK_a && key <= SDLK_z) ? SDL_SCANCODE_UNKNOWN : SDL_GetScancodeFromKey(key);
}

TEST_F(EventsTest, LettersGoByTheirLabelInTheLayoutTheRestByPosition) {
    const RawKey z = RAW_Z;
    const RawKey y = RawKey(RAW_A + 24);
    const RawKey w = RawKey(RAW_A + 22);
    struct Case {
        const char* layout;
        SdlLayoutLookup lookup;
        SDL_Scancode z;
        SDL_Scancode x;
        RawKey atZsPlace;  // the letter on the key where others have Z
    };
    const Case cases[] = {
        {"this server's own (US)", SDL_GetScancodeFromKey, SDL_SCANCODE_Z, SDL_SCANCODE_X, z},
        {"German", German, SDL_SCANCODE_Y, SDL_SCANCODE_X, y},
        {"French", French, SDL_SCANCODE_W, SDL_SCANCODE_X, w},
        {"without Latin letters: the usual places", NoLatinLetters, SDL_SCANCODE_Z, SDL_SCANCODE_X, z},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(SdlScancodeFor(RAW_Z, c.lookup), c.z);
        EXPECT_EQ(SdlScancodeFor(RAW_X, c.lookup), c.x);
        EXPECT_EQ(SdlRawKey(c.z, c.lookup), RAW_Z);
        EXPECT_EQ(SdlRawKey(c.x, c.lookup), RAW_X);
        EXPECT_EQ(SdlRawKey(SDL_SCANCODE_Z, c.lookup), c.atZsPlace);
        const std::pair<RawKey, SDL_Scancode> fixed[] = {
            {RAW_LEFT, SDL_SCANCODE_LEFT},    {RAW_RIGHT, SDL_SCANCODE_RIGHT},     {RAW_UP, SDL_SCANCODE_UP},
            {RAW_DOWN, SDL_SCANCODE_DOWN},    {RAW_SPACE, SDL_SCANCODE_SPACE},     {RAW_ESCAPE, SDL_SCANCODE_ESCAPE},
            {RAW_ENTER, SDL_SCANCODE_RETURN}, {RAW_F10, SDL_SCANCODE_F10},         {RAW_F12, SDL_SCANCODE_F12},
            {RAW_0, SDL_SCANCODE_0},          {RawKey(RAW_0 + 1), SDL_SCANCODE_1}, {RAW_LEFT_ALT, SDL_SCANCODE_LALT}};
        for (const auto& [key, scancode] : fixed) {
            EXPECT_EQ(SdlScancodeFor(key, c.lookup), scancode) << key;
            EXPECT_EQ(SdlRawKey(scancode, c.lookup), key) << key;
        }
    }
    EXPECT_EQ(SdlRawKey(SDL_SCANCODE_KP_ENTER), RAW_ENTER) << "both Enter keys";
    EXPECT_EQ(SdlScancodeFor(RAW_NONE), SDL_SCANCODE_UNKNOWN);
    EXPECT_EQ(SdlRawKey(SDL_SCANCODE_UNKNOWN), RAW_NONE);
    EXPECT_EQ(SdlRawKey(SDL_SCANCODE_PRINTSCREEN), RAW_NONE);
}

TEST_F(EventsTest, AltEnterAndF11SwitchTheWindowWithoutReachingTheGame) {
    struct Case {
        SDL_Scancode scancode;
        uint16_t mod;
    };
    const Case cases[] = {
        {SDL_SCANCODE_F11, KMOD_NONE}, {SDL_SCANCODE_RETURN, KMOD_LALT}, {SDL_SCANCODE_RETURN, KMOD_RALT}};
    for (const Case& c : cases) {
        ASSERT_TRUE(IsFullscreen());
        PushKey(c.scancode, c.mod);
        EXPECT_TRUE(OfKind(Drain(), MSG_KEYDOWN).empty()) << SDL_GetScancodeName(c.scancode);
        EXPECT_FALSE(IsFullscreen()) << SDL_GetScancodeName(c.scancode);
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(SdlMainWindow, &w, &h);
        // The largest whole multiple of 320x240 that leaves a margin on the 1280x1024 test screen.
        EXPECT_EQ(w, 960);
        EXPECT_EQ(h, 720);
        EXPECT_NE(SDL_GetWindowFlags(SdlMainWindow) & SDL_WINDOW_RESIZABLE, 0u);

        PushKey(c.scancode, c.mod, 1);  // a held toggle does not flicker back and forth
        EXPECT_TRUE(OfKind(Drain(), MSG_KEYDOWN).empty());
        EXPECT_FALSE(IsFullscreen());

        PushKey(c.scancode, c.mod);
        EXPECT_TRUE(OfKind(Drain(), MSG_KEYDOWN).empty());
        EXPECT_TRUE(IsFullscreen()) << SDL_GetScancodeName(c.scancode);
    }
}

TEST_F(EventsTest, WindowEventsBecomeMessages) {
    struct Case {
        SDL_WindowEventID event;
        MsgKind kind;
        int32_t flag;
    };
    const Case cases[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, MSG_ACTIVATEAPP, 0},
        {SDL_WINDOWEVENT_FOCUS_GAINED, MSG_ACTIVATEAPP, 1},
        {SDL_WINDOWEVENT_MINIMIZED, MSG_ACTIVATEAPP, 0},
        {SDL_WINDOWEVENT_RESTORED, MSG_ACTIVATEAPP, 1},
        {SDL_WINDOWEVENT_CLOSE, MSG_CLOSE, 0},
        {SDL_WINDOWEVENT_EXPOSED, MSG_PAINT, 0},
        {SDL_WINDOWEVENT_MOVED, MSG_MOVE, 0},
    };
    for (const Case& c : cases) {
        PushWindowEvent(c.event);
        const std::vector<WinMessage> got = OfKind(Drain(), c.kind);
        ASSERT_EQ(got.size(), 1u) << "window event " << static_cast<int>(c.event);
        EXPECT_EQ(got[0].flag, c.flag) << "window event " << static_cast<int>(c.event);
    }
}

TEST_F(EventsTest, QuitRequestIsACloseAndWaitingReturnsOnAnEvent) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    DevPumpEvents(true);  // an event is there: must not block
    const std::vector<WinMessage> got = Drain();
    EXPECT_EQ(OfKind(got, MSG_CLOSE).size(), 1u);
}

TEST_F(EventsTest, NoLostFocusAtStart) {
    // Under a bare X server the window may never be told it has focus; the platform assumes it has,
    // so nothing may claim it lost it while the window comes up: of all the server sent until it shows
    // the window (its answer comes after every earlier event).
    std::vector<WinMessage> all;
    ASSERT_TRUE(velmora_test::WaitUntil(
        [&] {
            const bool viewable = X11WindowViewable(SdlMainWindow);
            const std::vector<WinMessage> got = Drain();
            all.insert(all.end(), got.begin(), got.end());
            return viewable;
        },
        "the X server to show the window"));
    for (const WinMessage& msg : OfKind(all, MSG_ACTIVATEAPP)) {
        EXPECT_EQ(msg.flag, 1);
    }
}

// Real key presses through the X server (xdotool): the held state and the messages of each key.
TEST_F(EventsTest, RealKeysAreHeldAndPressed) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xdotool is not installed";
    }
    struct Case {
        const char* name;  // xdotool's key name
        KeyCode key;
    };
    const Case cases[] = {{"Escape", KEY_ESCAPE}, {"space", KEY_SPACE}, {"Left", KEY_LEFT},
                          {"Right", KEY_RIGHT},   {"Up", KEY_UP},       {"Down", KEY_DOWN},
                          {"z", KEY_Z},           {"x", KEY_X},         {"a", KEY_OTHER}};
    const KeyCode named[] = {KEY_ESCAPE, KEY_SPACE, KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_Z, KEY_X};
    for (const Case& c : cases) {
        ASSERT_EQ(std::system((std::string("xdotool keydown ") + c.name).c_str()), 0);
        std::vector<WinMessage> keys;
        ASSERT_TRUE(velmora_test::WaitUntil(
            [&] {
                keys = OfKind(Drain(), MSG_KEYDOWN);
                return !keys.empty();
            },
            std::string("the key-down of ") + c.name));
        EXPECT_EQ(keys[0].key, c.key) << c.name;
        for (KeyCode k : named) {
            EXPECT_EQ(KeyIsDown(k), k == c.key) << c.name << " held, asked for key " << k;
        }
        ASSERT_EQ(std::system((std::string("xdotool keyup ") + c.name).c_str()), 0);
        EXPECT_TRUE(velmora_test::WaitUntil(
            [&] {
                Drain();
                return c.key == KEY_OTHER || !KeyIsDown(c.key);
            },
            std::string("the release of ") + c.name));
    }
}

}  // namespace
