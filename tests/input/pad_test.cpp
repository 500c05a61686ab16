// The pad: joystick and keyboard merged into one direction and two buttons, and the title's one-press
// filter.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "input/pad.h"
#include "platform/headless/headless.h"

namespace {

// Centre of an axis that runs from 0 to 65535. It lies between 10001 and 55534, the readings that
// the cases below expect to give no direction.
constexpr uint32_t REST = 32768;

// One held input and the record it must give. An empty `keys` list means no key is down, and
// `reading` holds the X axis, the Y axis and a button mask, in that order.
struct PadCase {
    const char* name;
    std::initializer_list<KeyCode> keys;
    bool joystick;
    JoyReading reading;
    int sources;
    // Direction as a cell of a 3 by 3 grid numbered from the top left, with 5 for none: left takes
    // 1 away, right adds 1, up takes 3 away and down adds 3. Up-right is 5 - 3 + 1 = 3.
    int32_t key;
    // Bit mask: 1 for Z or joystick button 1, 2 for X or joystick button 2, and 3 for both.
    uint16_t button;
};

class PadTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        PadState = {};
        // Must follow the clearing of the record, which would wipe anything this call stores in
        // it.
        SetPadButtons(&PadState);
    }
};

TEST_F(PadTest, JoystickAndKeyboardMerge) {
    const int both = PAD_SOURCE_JOYSTICK | PAD_SOURCE_KEYBOARD;
    const PadCase cases[] = {
        {"nothing held", {}, false, {}, both, 5, 0},
        {"left and right cancel", {KEY_LEFT, KEY_RIGHT}, false, {}, both, 5, 0},
        {"up and down cancel", {KEY_UP, KEY_DOWN}, false, {}, both, 5, 0},
        {"up, left and right", {KEY_UP, KEY_LEFT, KEY_RIGHT}, false, {}, both, 2, 0},
        {"down-left", {KEY_DOWN, KEY_LEFT}, false, {}, both, 7, 0},
        {"up-right with Z and X", {KEY_UP, KEY_RIGHT, KEY_Z, KEY_X}, false, {}, both, 3, 3},
        {"joystick left beats the right arrow", {KEY_RIGHT}, true, {0, REST, 0}, both, 4, 0},
        {"joystick at rest leaves the up arrow", {KEY_UP}, true, {REST, REST, 0}, both, 2, 0},
        {"joystick button 1 beats X", {KEY_X}, true, {REST, REST, 1}, both, 5, 1},
        {"joystick direction with keyboard buttons", {KEY_Z, KEY_DOWN}, true, {REST, 65535, 0}, both, 8, 1},
        {"joystick button 2 with arrow direction", {KEY_LEFT}, true, {REST, REST, 2}, both, 4, 2},
        {"other joystick buttons count as none", {KEY_Z}, true, {REST, REST, 4}, both, 5, 1},
        {"X at 10000 is left", {}, true, {10000, REST, 0}, both, 4, 0},
        {"X at 10001 is nothing", {}, true, {10001, REST, 0}, both, 5, 0},
        {"X at 55534 is nothing", {}, true, {55534, REST, 0}, both, 5, 0},
        {"X at 55535 is right", {}, true, {55535, REST, 0}, both, 6, 0},
        {"Y at 10000 is up, X right", {}, true, {65535, 10000, 0}, both, 3, 0},
        {"Y at 55535 is down, X left", {}, true, {0, 55535, 0}, both, 7, 0},
        {"joystick only: arrows ignored", {KEY_UP, KEY_Z}, true, {REST, REST, 0}, PAD_SOURCE_JOYSTICK, 5, 0},
        {"keyboard only: joystick ignored", {KEY_UP}, true, {0, 0, 3}, PAD_SOURCE_KEYBOARD, 2, 0},
    };
    for (const PadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Keys stay down from one case to the next unless released here.
        HeadlessReleaseAllKeys();
        for (KeyCode key : c.keys) {
            HeadlessSetKey(key, true);
        }
        HeadlessSetJoystick(c.joystick, c.reading);
        // Neither value is expected by any case, so a field that GetPadState fails to write shows
        // up as a mismatch.
        PadState.Key = -1;
        PadState.Button = 0xFFFF;
        GetPadState(&PadState, 0, c.sources);
        EXPECT_EQ(PadState.Key, c.key);
        EXPECT_EQ(PadState.Button, c.button);
    }
}

TEST_F(PadTest, NoSourceReadLeavesTheRecordAlone) {
    // No joystick and the keyboard not asked for: nothing rewrites Key or Button.
    HeadlessSetKey(KEY_LEFT, true);
    HeadlessSetJoystick(false, {});
    // Reading the held left arrow would give 4 and 0, and an idle pad 5 and 0, so either kind of
    // write would be noticed.
    PadState.Key = 9;
    PadState.Button = 2;
    GetPadState(&PadState, 0, PAD_SOURCE_JOYSTICK);
    EXPECT_EQ(PadState.Key, 9);
    EXPECT_EQ(PadState.Button, 2);
}

// The filtered Button of each frame for the raw Button of each frame.
std::vector<uint16_t> Filter(std::initializer_list<uint16_t> raw, int32_t held = 0) {
    // One record serves all the frames: Button is overwritten each time, while ButtonHeld carries
    // the latch from frame to frame.
    PadRecord pad = {};
    pad.ButtonHeld = held;
    std::vector<uint16_t> shown;
    for (uint16_t b : raw) {
        pad.Button = b;
        PadTrigger(&pad);
        shown.push_back(pad.Button);
    }
    return shown;
}

TEST_F(PadTest, TriggerPassesOnePressUntilEveryButtonIsReleased) {
    using V = std::vector<uint16_t>;
    EXPECT_EQ(Filter({1, 1, 1}), (V{1, 0, 0})) << "A held three frames";
    EXPECT_EQ(Filter({3, 3, 0, 1}), (V{3, 0, 0, 1})) << "A and B together";
    // The 1 passes and sets the latch, so 3 and 2 are blocked although B is a new press; the 0
    // clears it and the last 2 passes.
    EXPECT_EQ(Filter({1, 3, 2, 0, 2}), (V{1, 0, 0, 0, 2})) << "B added while A is held";
    EXPECT_EQ(Filter({2, 0, 2, 2}), (V{2, 0, 2, 0})) << "B alone";
    EXPECT_EQ(Filter({1, 0, 1, 0, 1}), (V{1, 0, 1, 0, 1})) << "taps";
    // A latch left set by the game scene is cleared by the first frame without a button.
    EXPECT_EQ(Filter({1, 0, 1}, 1), (V{0, 0, 1})) << "latched on entry";

    PadRecord pad = {};
    pad.Button = 1;
    PadTrigger(&pad);
    EXPECT_EQ(pad.ButtonHeld, 1);
    pad.Button = 0;
    PadTrigger(&pad);
    EXPECT_EQ(pad.ButtonHeld, 0);
}

}  // namespace
