// The port layer's key path, the same on every device: raw keys and pads through the one bindings table
// to what the game reads and the key-downs it gets; the layer's own keys (F1, F10, F11, Alt+Enter, F12),
// which never reach the game; and the layer's one rule for where a frame ends, as the flight recorder
// keeps it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/headless/headless.h"
#include "platform/port/bindings.h"
#include "platform/port/recorder.h"
#include "platform/port/scaling.h"
#include "platform/window.h"
#include "support/png_reader.h"
#include "support/temp_folder.h"
#include "support/window_queue.h"

namespace {

using velmora_test::Drain;
using velmora_test::KeyDowns;

constexpr RawKey RAW_KEY_A = RAW_A;

class KeyPath : public ::testing::Test {
protected:
    void SetUp() override { HeadlessReset(); }
    void TearDown() override { HeadlessReset(); }
};

TEST_F(KeyPath, TheDefaultTableGivesTheGamesKeys) {
    struct Case {
        RawKey raw;
        KeyCode key;
    };
    const Case cases[] = {
        {RAW_LEFT, KEY_LEFT},
        {RAW_RIGHT, KEY_RIGHT},
        {RAW_UP, KEY_UP},
        {RAW_DOWN, KEY_DOWN},
        {RAW_Z, KEY_Z},
        {RAW_X, KEY_X},
        {RAW_SPACE, KEY_SPACE},
        {RAW_ESCAPE, KEY_ESCAPE},
        {RAW_KEY_A, KEY_OTHER},
        {RAW_ENTER, KEY_OTHER},
        {RawKey(RAW_F1 + 1), KEY_OTHER},
        {RAW_NONE, KEY_OTHER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        PortKeyDown(c.raw, false, 0);
        PortKeyDown(c.raw, true, 0);  // an auto-repeat is a key press for the game too
        EXPECT_EQ(KeyDowns(Drain()), (std::vector<int32_t>{c.key, c.key}));
        EXPECT_EQ(PortKeyClaimed(c.raw, 0), c.key != KEY_OTHER) << "only keys that mean something are kept";
        if (c.key != KEY_OTHER && c.key != KEY_SPACE && c.key != KEY_ESCAPE) {
            HeadlessSetRawKey(c.raw, true);
            EXPECT_TRUE(KeyIsDown(c.key));
            HeadlessSetRawKey(c.raw, false);
            EXPECT_FALSE(KeyIsDown(c.key));
        }
    }
}

TEST_F(KeyPath, ANewTableMovesWhatTheGameReadsAndHears) {
    Bindings bindings = BindingsDefault();
    bindings.keys[KEY_Z][0] = RAW_KEY_A;
    bindings.keys[KEY_Z][1] = RAW_ENTER;  // a second key for the same
    BindingsSet(bindings);
    PortKeyDown(RAW_KEY_A, false, 0);
    PortKeyDown(RAW_ENTER, false, 0);
    PortKeyDown(RAW_Z, false, 0);
    EXPECT_EQ(KeyDowns(Drain()), (std::vector<int32_t>{KEY_Z, KEY_Z, KEY_OTHER}));
    HeadlessSetRawKey(RAW_Z, true);
    EXPECT_FALSE(KeyIsDown(KEY_Z)) << "the old key no longer gives it";
    HeadlessSetRawKey(RAW_ENTER, true);
    EXPECT_TRUE(KeyIsDown(KEY_Z));
    HeadlessReset();
    HeadlessSetRawKey(RAW_Z, true);
    EXPECT_TRUE(KeyIsDown(KEY_Z)) << "the reset brings the defaults back";
}

TEST_F(KeyPath, PadsReadThroughTheTable) {
    struct Case {
        const char* what;
        RawPad pad;
        JoyReading reading;
    };
    const Case cases[] = {
        {"a plain stick at rest drifts", {PAD_PLAIN, 7999, -7999, 0}, {32768, 32768, 0}},
        {"just past the rest zone", {PAD_PLAIN, 8000, -8000, 0}, {40768, 24768, 0}},
        {"the ends", {PAD_PLAIN, -32768, 32767, 0}, {0, 65535, 0}},
        {"plain buttons as numbered", {PAD_PLAIN, 0, 0, 0b1101}, {32768, 32768, 0b1101}},
        {"the d-pad wins over the stick", {PAD_STANDARD, 32767, 32767, PAD_DPAD_LEFT | PAD_DPAD_UP}, {0, 0, 0}},
        {"the other d-pad sides", {PAD_STANDARD, 0, 0, PAD_DPAD_RIGHT | PAD_DPAD_DOWN}, {65535, 65535, 0}},
        {"south is button 1, east button 2", {PAD_STANDARD, 0, 0, PAD_SOUTH | PAD_EAST}, {32768, 32768, 3}},
        {"other buttons are none", {PAD_STANDARD, 0, 0, PAD_WEST | PAD_NORTH | PAD_START}, {32768, 32768, 0}},
    };
    for (const Case& c : cases) {
        const JoyReading r = BindingsPadReading(c.pad);
        EXPECT_EQ(r.x, c.reading.x) << c.what;
        EXPECT_EQ(r.y, c.reading.y) << c.what;
        EXPECT_EQ(r.buttons, c.reading.buttons) << c.what;
    }
    Bindings bindings = BindingsDefault();
    bindings.padButton1 = PAD_WEST;
    BindingsSet(bindings);
    EXPECT_EQ(BindingsPadReading(RawPad{PAD_STANDARD, 0, 0, PAD_WEST | PAD_SOUTH}).buttons, 1u);

    // The memory device's joystick is a plain one.
    JoyReading joy{};
    HeadlessSetJoystick(true, JoyReading{10000, 55535, 3});
    ASSERT_TRUE(JoyRead(0, &joy));
    EXPECT_EQ(joy.x, 10000u);
    EXPECT_EQ(joy.buttons, 3u);
    EXPECT_FALSE(JoyRead(1, &joy));
}

TEST_F(KeyPath, TheLayersOwnKeysNeverReachTheGame) {
    velmora_test::WorkingFolder folder("velmora-key-path");
    HeadlessOfferFiles(true);
    struct Case {
        RawKey raw;
        uint32_t modifiers;
    };
    const Case own[] = {{RAW_F1, 0}, {RAW_F10, 0}, {RAW_F11, 0}, {RAW_ENTER, RAW_MOD_ALT}, {RAW_F12, 0}};
    for (const Case& c : own) {
        EXPECT_TRUE(PortKeyClaimed(c.raw, c.modifiers)) << c.raw;
    }
    const auto kept = [](const std::string& line) {
        std::ifstream file("user_data/options.ini");
        return std::string(std::istreambuf_iterator<char>(file), {}).find("\n" + line + " ") != std::string::npos;
    };
    // F10 switches the scaling and keeps the choice; held down, it does not switch back and forth.
    PortKeyDown(RAW_F10, false, 0);
    PortKeyDown(RAW_F10, true, 0);
    EXPECT_TRUE(ScalingWhole());
    EXPECT_TRUE(kept("scaling = whole"));
    // F11 and Alt+Enter ask the device to switch full screen, once each, and the window's state is kept.
    PortKeyDown(RAW_F11, false, 0);
    PortKeyDown(RAW_F11, true, 0);
    EXPECT_TRUE(kept("window = window"));
    PortKeyDown(RAW_ENTER, false, RAW_MOD_ALT);
    EXPECT_EQ(HeadlessFullscreenToggles(), 2);
    EXPECT_TRUE(kept("window = fullscreen"));
    // F12 before anything was shown takes no picture.
    PortKeyDown(RAW_F12, false, 0);
    EXPECT_TRUE(HeadlessOfferedFiles().empty());
    EXPECT_TRUE(KeyDowns(Drain()).empty());
}

// On a device that hands files to the player (the browser's download), F12 offers the shown picture as
// the 320x240 logical screen in an indexed PNG: the 640x480 display's doubled pixels are taken once.
TEST_F(KeyPath, F12OffersTheLogicalScreenWhereTheDeviceTakesFiles) {
    velmora_test::WorkingFolder folder("velmora-key-path-shot");
    HeadlessOfferFiles(true);
    PalEntry palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = PalEntry{uint8_t(i), uint8_t(i / 2), uint8_t(255 - i), 0};
    std::vector<uint8_t> shown(640 * 480);
    std::vector<uint8_t> logical(320 * 240);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) shown[size_t(y) * 640 + size_t(x)] = uint8_t(x / 2 * 3 + y / 2 * 7);
    }
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) logical[size_t(y) * 320 + size_t(x)] = uint8_t(x * 3 + y * 7);
    }
    PortPresent(shown.data(), 640, 480, 640, palette, true);
    PortKeyDown(RAW_F12, false, 0);
    ASSERT_EQ(HeadlessOfferedFiles().size(), 1u);
    const HeadlessOfferedFile& file = HeadlessOfferedFiles()[0];
    EXPECT_EQ(file.name.rfind("velmora-", 0), 0u) << file.name;
    EXPECT_EQ(file.name.substr(file.name.size() - 4), ".png") << file.name;
    const PngRead png = ReadPng(file.bytes);
    ASSERT_EQ(png.error, "");
    EXPECT_EQ(png.width, 320);
    EXPECT_EQ(png.colourType, 3);
    EXPECT_EQ(png.pixels, logical);
    EXPECT_EQ(png.palette[3 * 200 + 1], 100);
    EXPECT_FALSE(std::filesystem::exists("user_data/screenshots")) << "offered, not written";
}

// A frame ends with each new picture, except one shown only to repaint an uncovered window without the
// game reading any input: the recorder, the playback and the replay tool count frames by this one rule.
TEST_F(KeyPath, AFrameEndsWithANewPictureButNotWithARepaintAlone) {
    velmora_test::WorkingFolder folder("velmora-key-path-frames");
    RecorderEnable(true);
    ASSERT_TRUE(WinCreate("Velmora", 320, 240));
    const std::vector<uint8_t> pixels(320 * 240, 1);
    PalEntry palette[256] = {};
    HeadlessSetKey(KEY_LEFT, true);
    EXPECT_TRUE(KeyIsDown(KEY_LEFT));
    PortPresent(pixels.data(), 320, 240, 320, palette, true);  // frame 1: left
    PortExposed();
    PortPresent(pixels.data(), 320, 240, 320, palette, true);  // a repaint alone: no frame
    EXPECT_FALSE(KeyIsDown(KEY_RIGHT));
    PortPresent(pixels.data(), 320, 240, 320, palette, true);   // frame 2: nothing held
    PortPresent(pixels.data(), 320, 240, 320, palette, true);   // frame 3: no input read, no repaint asked
    PortPresent(pixels.data(), 320, 240, 320, palette, false);  // a palette change alone: no frame
    EXPECT_EQ(RecorderFrames(), 3u);
    int paints = 0;
    for (const WinMessage& msg : Drain()) paints += msg.kind == MSG_PAINT ? 1 : 0;
    EXPECT_EQ(paints, 1) << "the uncovered window asks the game to repaint";
    WinDestroy();
    std::ifstream in("user_data/last-run.replay");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"1 left", "1", "1"}));
}

}  // namespace
