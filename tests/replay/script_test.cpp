// The replay script reader: spans, presses, the joystick, the clock, comments, and the errors that name
// their line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/port/script.h"
#include "support/temp_folder.h"

namespace {

// Feeds short texts to ParseScript and checks the frames, keys, presses, clock and recorder's
// notes that come out. Count lines become consecutive spans numbered from frame 1, and
// ScriptInputAt looks up the input held at a given frame. Presses belong to no span; they carry
// the number of the frame they come before. A rejected text must give an error that starts with
// its line number and must leave the script empty. LoadScript is checked for the same results from
// a file on disk.
TEST(ReplayScript, ReadsSpansPressesJoystickAndClock) {
    // Blank lines, a trailing comment, a leading tab, upper-case key names and a CR LF ending are
    // mixed in, and none of them may alter the result.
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
    // The counts add up as 10 + 5 + 3 + 2; clock and press lines take no frames. The spans
    // therefore start at frames 1, 11, 16 and 19.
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
    // Fifteen frames precede the first press, so it stands before frame 16. Escape and z both
    // follow frame 18, so they share 19 and keep their written order. The last one follows all 20
    // frames and gets 21.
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
        // A non-zero value put in beforehand, so that the check for 0 below proves a reset and not
        // just a fresh object.
        script.totalFrames = 77;
        std::string error;
        EXPECT_FALSE(ParseScript(c.text, &script, &error)) << c.text;
        // Searching backwards from position 0 can match nowhere but at the start, which makes this
        // a starts-with test.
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
    // Four frames come first, so the press stands before frame 5.
    EXPECT_EQ(script.presses[0].beforeFrame, 5u);
    // Removing the file lets the same path serve as the missing one, while its folder still
    // exists.
    std::remove(path.c_str());

    EXPECT_FALSE(LoadScript(path.c_str(), &script, &error));
    EXPECT_NE(error.find(path), std::string::npos);
}

// A file is read in pieces of 64 KB: lines that cross from one piece to the next read as in one text.
TEST(ReplayScript, AFileReadInPiecesReadsAsTheWholeText) {
    std::string text = "clock 9\n";
    for (int i = 0; text.size() < 300000; ++i) {
        text += std::to_string(i % 97 + 1) + (i % 3 == 0 ? " left z" : " joy=1,2,3") + "\n";
        text += i % 5 == 0 ? "press space\n" : "# frame " + std::to_string(i) + " shows a comment\n";
    }
    text += "7 up";  // and no line end at the very end
    const velmora_test::TempFolder folder("velmora-replay");
    const std::string path = (folder.path / "long.txt").string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    ReplayScript whole;
    ReplayScript pieces;
    std::string error;
    ASSERT_TRUE(ParseScript(text, &whole, &error)) << error;
    ASSERT_TRUE(LoadScript(path.c_str(), &pieces, &error)) << error;
    EXPECT_EQ(pieces.totalFrames, whole.totalFrames);
    EXPECT_EQ(pieces.clock, 9u);
    ASSERT_EQ(pieces.spans.size(), whole.spans.size());
    ASSERT_EQ(pieces.presses.size(), whole.presses.size());
    for (size_t i = 0; i < whole.spans.size(); ++i) {
        ASSERT_EQ(pieces.spans[i].count, whole.spans[i].count) << i;
        ASSERT_EQ(pieces.spans[i].keys, whole.spans[i].keys) << i;
        ASSERT_EQ(pieces.spans[i].joystick, whole.spans[i].joystick) << i;
    }
    for (size_t i = 0; i < whole.presses.size(); ++i) {
        ASSERT_EQ(pieces.presses[i].beforeFrame, whole.presses[i].beforeFrame) << i;
    }
    EXPECT_EQ(pieces.spans.back().keys, SCRIPT_KEY_UP);
    // A bad line far into the file is named by its number.
    text.insert(200000, "\nbad\n");
    const size_t line = size_t(std::count(text.begin(), text.begin() + 200001, '\n')) + 1;
    file = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    ASSERT_FALSE(LoadScript(path.c_str(), &pieces, &error));
    EXPECT_EQ(error.rfind("line " + std::to_string(line) + ": missing count", 0), 0u) << error;
}

// A word the reader does not know is shown with its unprintable bytes written out, so that a NUL cannot
// cut the message and no escape sequence reaches the terminal.
TEST(ReplayScript, AnUnknownWordIsShownWithUnprintableBytesEscaped) {
    const struct {
        std::string text;
        const char* shown;
    } cases[] = {
        {std::string("5 le\0ft\n", 8), "unknown key 'le\\x00ft'"},
        {"5 \x1b[2J\n", "unknown key '\\x1b[2J'"},
        {"press \xff\xfe\x7f\n", "unknown key '\\xff\\xfe\\x7f'"},
        {"\x9b"
         "31m\n",
         "not '\\x9b31m'"},
        {"5 it's\\\n", "unknown key 'it\\x27s\\x5c'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        ReplayScript script;
        std::string error;
        ASSERT_FALSE(ParseScript(c.text, &script, &error));
        EXPECT_NE(error.find(c.shown), std::string::npos) << error;
        for (const char byte : error) {
            EXPECT_TRUE(byte >= 0x20 && byte < 0x7F) << "byte " << int(static_cast<unsigned char>(byte));
        }
    }
}

// What a script may hold: lines and instructions past the stated bounds are refused with the line named.
TEST(ReplayScript, LinesAndInstructionsPastTheBoundsAreRefused) {
    ReplayScript script;
    std::string error;
    const std::string longest = "1 #" + std::string(SCRIPT_MAX_LINE_BYTES - 3, 'x');
    ASSERT_TRUE(ParseScript("2\n" + longest + "\n", &script, &error)) << error;
    EXPECT_EQ(script.totalFrames, 3u);
    ASSERT_FALSE(ParseScript("2\n" + longest + "x\n", &script, &error));
    EXPECT_EQ(error, "line 2: longer than 65536 bytes");
    // With no line end at all, as an endless stream of NUL bytes would be.
    ASSERT_FALSE(ParseScript(std::string(SCRIPT_MAX_LINE_BYTES + 1, '\0'), &script, &error));
    EXPECT_EQ(error, "line 1: longer than 65536 bytes");

    std::string presses;
    for (size_t i = 0; i <= SCRIPT_MAX_INSTRUCTIONS; ++i) {
        presses += "press z\n";
    }
    ASSERT_FALSE(ParseScript(presses, &script, &error));
    EXPECT_EQ(error.rfind("line " + std::to_string(SCRIPT_MAX_INSTRUCTIONS + 1) + ": more than ", 0), 0u) << error;
    EXPECT_TRUE(script.presses.empty());
    presses.resize(presses.size() - 8);
    ASSERT_TRUE(ParseScript(presses, &script, &error)) << error;
    EXPECT_EQ(script.presses.size(), SCRIPT_MAX_INSTRUCTIONS);
}

// Script files that are not plain files, or are past the size bound, are refused at once with a message,
// never waited on or read to the end.
TEST(ReplayScript, FilesThatAreNotPlainOrTooLargeAreRefusedWithoutReading) {
    const velmora_test::TempFolder folder("velmora-replay");
    const auto at = [&folder](const char* name) { return (folder.path / name).string(); };
    std::filesystem::create_directory(at("folder"));
    // One byte past the bound, sparse: refused by its size before a byte is read.
    std::fclose(std::fopen(at("too-large").c_str(), "wb"));
    std::filesystem::resize_file(at("too-large"), SCRIPT_MAX_BYTES + 1);
    struct Case {
        std::string path;
        const char* words;
    };
    std::vector<Case> cases = {
        {at("folder"), "cannot open script"},
        {at("too-large"), "the script is larger than 256 MB"},
        {at("missing"), "cannot open script"},
    };
#ifndef _WIN32
    ASSERT_EQ(mkfifo(at("pipe").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", at("zero"));
    std::filesystem::create_symlink("pipe", at("link-to-pipe"));
    cases.push_back({at("pipe"), "it is not a plain file"});
    cases.push_back({at("zero"), "it is not a plain file"});
    cases.push_back({at("link-to-pipe"), "it is not a plain file"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ReplayScript script;
        script.totalFrames = 7;
        std::string error;
        EXPECT_FALSE(LoadScript(c.path.c_str(), &script, &error));
        EXPECT_NE(error.find(c.words), std::string::npos) << error;
        EXPECT_EQ(script.totalFrames, 0u);
    }
}

// For a player that checks them, every noted picture counts wherever its line stands; a note it could
// never check, or a second note of one frame, makes the recording damaged.
TEST(ReplayScript, NotedPicturesArePutInFrameOrderAndImpossibleOnesRefused) {
    auto note = [](int frame) {
        return "# frame " + std::to_string(frame) + " shows screen dba637ca57372e10 palette 6f3bd3daa0f87fa2\n";
    };
    struct Case {
        std::string text;             // 10 frames, with the notes around them
        std::vector<uint64_t> order;  // the frames of the checks once ordered; empty: refused
        std::string error;            // the start of the refusal
    };
    const Case cases[] = {
        {note(1) + note(5) + "10\n" + note(9), {1, 5, 9}, ""},
        {note(9) + note(1) + "10\n" + note(5), {1, 5, 9}, ""},
        {"10\n", {}, ""},
        // Placed first, a note far past the end used to switch every later check off.
        {note(1000000) + note(1) + "10\n", {}, "line 1: it notes the picture of frame 1000000, which a replay"},
        {note(3) + "10\n" + note(10), {}, "line 3: it notes the picture of frame 10,"},  // the last one's never is
        {"10\n" + note(0), {}, "line 2: it notes the picture of frame 0,"},
        {note(4) + note(2) + "10\n" + note(4),
         {},
         "line 4: the picture of frame 4 is noted a second time (first on line 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ReplayScript script;
        std::string error;
        ASSERT_TRUE(ParseScript(c.text, &script, &error)) << "the reader itself passes notes by: " << error;
        const bool ordered = ScriptOrderChecks(&script, &error);
        EXPECT_EQ(ordered, c.error.empty()) << error;
        if (ordered) {
            std::vector<uint64_t> frames;
            for (const ScriptCheck& check : script.checks) {
                frames.push_back(check.frame);
            }
            EXPECT_EQ(frames, c.order);
        } else {
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        }
    }
}

}  // namespace
