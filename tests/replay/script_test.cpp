// The replay script reader: spans, presses, the joystick, the clock, comments, and the errors that name
// their line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/port/script.h"
#include "support/temp_folder.h"

namespace {

TEST(ReplayScript, ReadsSpansPressesJoystickAndClock) {
    const char* text =
        "# walk to the right, then open\n"
        "clock 123456\n"
        "\n"
        "10\n"
        "5 right z   # held together\n"
        "press space\n"
        "\t3 LEFT up joy=0,65535,3\r\n"
        "press escape\n"
        "press z\n"
        "2 x down left right up\n"
        "press space\n";
    ReplayScript script;
    std::string error;
    ASSERT_TRUE(ParseScript(text, &script, &error)) << error;
    EXPECT_TRUE(script.hasClock);
    EXPECT_EQ(script.clock, 123456u);
    EXPECT_EQ(script.totalFrames, 20u);

    ASSERT_EQ(script.spans.size(), 4u);
    EXPECT_EQ(script.spans[0].firstFrame, 1u);
    EXPECT_EQ(script.spans[0].count, 10u);
    EXPECT_EQ(script.spans[0].keys, 0u);
    EXPECT_FALSE(script.spans[0].joystick);
    EXPECT_EQ(script.spans[1].firstFrame, 11u);
    EXPECT_EQ(script.spans[1].keys, SCRIPT_KEY_RIGHT | SCRIPT_KEY_Z);
    EXPECT_EQ(script.spans[2].firstFrame, 16u);
    EXPECT_EQ(script.spans[2].keys, SCRIPT_KEY_LEFT | SCRIPT_KEY_UP);
    EXPECT_TRUE(script.spans[2].joystick);
    EXPECT_EQ(script.spans[2].joy.x, 0u);
    EXPECT_EQ(script.spans[2].joy.y, 65535u);
    EXPECT_EQ(script.spans[2].joy.buttons, 3u);
    EXPECT_EQ(script.spans[3].keys,
              SCRIPT_KEY_X | SCRIPT_KEY_DOWN | SCRIPT_KEY_LEFT | SCRIPT_KEY_RIGHT | SCRIPT_KEY_UP);

    // A press stands before the frame that follows the lines above it; one after the last line stands
    // before the frame after the script.
    ASSERT_EQ(script.presses.size(), 4u);
    EXPECT_EQ(script.presses[0].beforeFrame, 16u);
    EXPECT_EQ(script.presses[0].key, KEY_SPACE);
    EXPECT_EQ(script.presses[1].beforeFrame, 19u);
    EXPECT_EQ(script.presses[1].key, KEY_ESCAPE);
    EXPECT_EQ(script.presses[2].beforeFrame, 19u);
    EXPECT_EQ(script.presses[2].key, KEY_Z);
    EXPECT_EQ(script.presses[3].beforeFrame, 21u);
}

TEST(ReplayScript, InputAtEachFrame) {
    ReplayScript script;
    std::string error;
    ASSERT_TRUE(ParseScript("2 z\n3 left joy=100,200,1\n1\n", &script, &error)) << error;
    struct {
        uint64_t frame;
        uint32_t keys;
        bool joystick;
    } cases[] = {
        {0, 0, false},
        {1, SCRIPT_KEY_Z, false},
        {2, SCRIPT_KEY_Z, false},
        {3, SCRIPT_KEY_LEFT, true},
        {5, SCRIPT_KEY_LEFT, true},
        {6, 0, false},
        {7, 0, false},
        {1000000, 0, false},
    };
    for (const auto& c : cases) {
        ScriptInput input = ScriptInputAt(script, c.frame);
        EXPECT_EQ(input.keys, c.keys) << "frame " << c.frame;
        EXPECT_EQ(input.joystick, c.joystick) << "frame " << c.frame;
        if (c.joystick) {
            EXPECT_EQ(input.joy.x, 100u);
            EXPECT_EQ(input.joy.y, 200u);
            EXPECT_EQ(input.joy.buttons, 1u);
        }
    }
}

// The recorder's notes about the recorded run: read where they have their exact form, and otherwise
// ordinary comments that change nothing.
TEST(ReplayScript, ReadsTheRecordersNotes) {
    const char* text =
        "# Record.dat at the start: 05000000\n"
        "10\n"
        "# frame 1 shows screen dba637ca57372e10 palette 6f3bd3daa0f87fa2\n"
        "5 left # frame 2 shows screen 0000000000000001 palette 0000000000000002\n"
        "# frame 3 shows screen 12345 palette 6f3bd3daa0f87fa2\n"             // a short hash
        "# frame x shows screen dba637ca57372e10 palette 6f3bd3daa0f87fa2\n"  // no frame number
        "# the frame 4 shows nothing\n";
    ReplayScript script;
    std::string error;
    ASSERT_TRUE(ParseScript(text, &script, &error)) << error;
    EXPECT_EQ(script.totalFrames, 15u);
    ASSERT_EQ(script.checks.size(), 2u);
    EXPECT_EQ(script.checks[0].frame, 1u);
    EXPECT_EQ(script.checks[0].screen, 0xdba637ca57372e10ull);
    EXPECT_EQ(script.checks[0].palette, 0x6f3bd3daa0f87fa2ull);
    EXPECT_EQ(script.checks[1].frame, 2u);
    EXPECT_EQ(script.checks[1].palette, 2u);
    EXPECT_TRUE(script.hasStartRecord);
    EXPECT_TRUE(script.startRecordExists);
    EXPECT_EQ(script.startRecord, std::string("\x05\0\0\0", 4));

    struct {
        const char* line;
        bool read;
        bool exists;
    } records[] = {
        {"# Record.dat at the start: none\n", true, false},
        {"# Record.dat at the start: 0500000\n", false, false},  // half a byte
        {"# Record.dat at the start: 05zz\n", false, false},
    };
    for (const auto& r : records) {
        SCOPED_TRACE(r.line);
        ASSERT_TRUE(ParseScript(r.line, &script, &error)) << error;
        EXPECT_EQ(script.hasStartRecord, r.read);
        EXPECT_EQ(script.startRecordExists, r.exists);
    }
}

TEST(ReplayScript, EmptyScriptHasNoFrames) {
    ReplayScript script;
    std::string error;
    ASSERT_TRUE(ParseScript("# nothing\n\n   \n", &script, &error));
    EXPECT_EQ(script.totalFrames, 0u);
    EXPECT_FALSE(script.hasClock);
    EXPECT_TRUE(script.presses.empty());
}

TEST(ReplayScript, BadLinesFailNamingTheLine) {
    struct {
        const char* text;
        const char* expectPrefix;
        const char* expectWords;
    } cases[] = {
        {"10\n5 right jump\n", "line 2: ", "unknown key 'jump'"},
        {"press enter\n", "line 1: ", "unknown key 'enter'"},
        {"press\n", "line 1: ", "press"},
        {"press space z\n", "line 1: ", "press"},
        {"1\n1\n\nleft z\n", "line 4: ", "missing count"},
        {"joy=1,2,3\n", "line 1: ", "missing count"},
        {"0 left\n", "line 1: ", "bad count"},
        {"-3 left\n", "line 1: ", "bad count"},
        {"12x left\n", "line 1: ", "bad count"},
        {"1.5\n", "line 1: ", "bad count"},
        {"99999999999999999999999\n", "line 1: ", "bad count"},
        {"# ok\n3 joy=1,2\n", "line 2: ", "bad joy="},
        {"3 joy=65536,0,0\n", "line 1: ", "bad joy="},
        {"3 joy=1,2,3,4\n", "line 1: ", "bad joy="},
        {"3 joy=a,2,3\n", "line 1: ", "bad joy="},
        {"3 joy=\n", "line 1: ", "bad joy="},
        {"3 joy=1,2,3 joy=1,2,3\n", "line 1: ", "joy="},
        {"clock\n", "line 1: ", "bad clock"},
        {"2\nclock -1\n", "line 2: ", "bad clock"},
        {"clock 4294967296\n", "line 1: ", "bad clock"},
        {"clock 12 34\n", "line 1: ", "bad clock"},
        {"clock soon\n", "line 1: ", "bad clock"},
    };
    for (const auto& c : cases) {
        ReplayScript script;
        script.totalFrames = 77;
        std::string error;
        EXPECT_FALSE(ParseScript(c.text, &script, &error)) << c.text;
        EXPECT_EQ(error.rfind(c.expectPrefix, 0), 0u) << c.text << " -> " << error;
        EXPECT_NE(error.find(c.expectWords), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(script.totalFrames, 0u) << "a failed read leaves nothing behind";
        EXPECT_TRUE(script.spans.empty());
    }
}

TEST(ReplayScript, LoadsFromFileAndReportsAMissingOne) {
    const velmora_test::TempFolder folder("velmora-replay");
    const std::string path = (folder.path / "script.txt").string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("clock 5\n4 down\npress space\n", file);
    std::fclose(file);
    ReplayScript script;
    std::string error;
    ASSERT_TRUE(LoadScript(path.c_str(), &script, &error)) << error;
    EXPECT_EQ(script.clock, 5u);
    EXPECT_EQ(script.totalFrames, 4u);
    ASSERT_EQ(script.presses.size(), 1u);
    EXPECT_EQ(script.presses[0].beforeFrame, 5u);
    std::remove(path.c_str());

    EXPECT_FALSE(LoadScript(path.c_str(), &script, &error));
    EXPECT_NE(error.find(path), std::string::npos);
}

}  // namespace
