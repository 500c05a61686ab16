// The player's options file, user_data/options.ini: its names and values as a player writes them by
// hand, a round trip, what a damaged, hand-edited or hostile file gives (the defaults for what cannot be
// used and one line on standard error), F10's older scaling.txt taken over once, the rule that only a
// folder with user_data/ is written, --window and --fullscreen for one start; and the game's own
// Setting.ini, whose one value the options screen writes.
#include "platform/port/options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/port/bindings.h"
#include "platform/port/game_setting.h"
#include "platform/port/scaling.h"
#include "platform/port/volume.h"
#include "shell/shell.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr RawKey RAW_KEY(char letter) { return RawKey(RAW_A + (letter - 'A')); }

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Every field of two options the same.
void ExpectSame(const Options& a, const Options& b, const std::string& what) {
    EXPECT_EQ(a.volume, b.volume) << what;
    EXPECT_EQ(a.fullscreen, b.fullscreen) << what;
    EXPECT_EQ(a.wholeScale, b.wholeScale) << what;
    EXPECT_EQ(a.brightness, b.brightness) << what;
    for (int k = 0; k < OPTION_KEYS; ++k)
        EXPECT_EQ(a.keys[k], b.keys[k]) << what << ": " << OptionsKeyField(OptionKey(k));
    for (int b2 = 0; b2 < OPTION_BUTTONS; ++b2) {
        EXPECT_EQ(a.buttons[b2], b.buttons[b2]) << what << ": " << OptionsButtonField(OptionButton(b2));
    }
}

class OptionsFile : public ::testing::Test {
protected:
    void SetUp() override { HeadlessReset(); }
    void TearDown() override { HeadlessReset(); }

    // Reads the file as the window's opening does; answers what went to standard error.
    static std::string Load() {
        testing::internal::CaptureStderr();
        OptionsLoad();
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(OptionsFile, EveryOptionMakesTheRoundTripUnderItsDocumentedName) {
    Options chosen = OptionsDefault();
    chosen.volume = 30;
    chosen.fullscreen = false;
    chosen.wholeScale = true;
    chosen.brightness = 2;
    const RawKey keys[OPTION_KEYS] = {RAW_KEY('W'), RAW_KEY('S'),   RAW_KEY('A'),     RAW_KEY('D'),
                                      RAW_ENTER,    RAW_LEFT_SHIFT, RawKey(RAW_0 + 7)};
    for (int k = 0; k < OPTION_KEYS; ++k) chosen.keys[k] = keys[k];
    const uint32_t buttons[OPTION_BUTTONS] = {PAD_NORTH, PAD_LEFT_TRIGGER, PAD_BACK, PAD_START};
    for (int b = 0; b < OPTION_BUTTONS; ++b) chosen.buttons[b] = buttons[b];

    const std::string text = OptionsText(chosen);
    for (const char* line : {"volume = 30 ", "window = window ", "scaling = whole ", "brightness = 2 ", "key.up = W ",
                             "key.a = Return", "key.b = Left Shift", "key.pause = 7", "pad.a = y ",
                             "pad.b = lefttrigger", "pad.pause = back", "pad.options = start"}) {
        EXPECT_NE(text.find(std::string("\n") + line), std::string::npos) << line << " in\n" << text;
    }
    std::string problem = "not set";
    ExpectSame(OptionsParse(text, &problem), chosen, "the text written");
    EXPECT_EQ(problem, "");

    // As a player writes it: comments, blanks, Windows line ends, names in any case, Enter for Return.
    const std::string byHand =
        "# mine\r\n\r\n  volume=30   # quieter\r\nwindow = WINDOW\r\nscaling\t=\twhole\r\nbrightness = 2\r\n"
        "key.up = w\r\nkey.down = S\r\nkey.left = a\r\nkey.right = D\r\nkey.a = enter\r\nkey.b = left shift\r\n"
        "key.pause = 7\r\npad.a = Y\r\npad.b = lefttrigger\r\npad.pause = back\r\npad.options = start";
    ExpectSame(OptionsParse(byHand, &problem), chosen, "the same by hand");
    EXPECT_EQ(problem, "");
    ExpectSame(OptionsParse("", &problem), OptionsDefault(), "an empty file");
    EXPECT_EQ(problem, "");
}

// Each line that cannot be used leaves its option at the default and is named; the rest of the file
// still counts.
TEST_F(OptionsFile, LinesThatCannotBeUsedGiveTheirDefaultsAndTheFirstIsNamed) {
    struct Case {
        std::string text;
        void (*change)(Options*);  // what the file gives besides the defaults
        std::string said;          // in the one line, or empty for none
    };
    const auto none = [](Options*) {};
    const Case cases[] = {
        {"volume = loud\n", none, "line 1: volume \"loud\" is not a number from 0 to 100"},
        {"volume = 101\nbrightness = 1\n", [](Options* o) { o->brightness = 1; }, "line 1"},
        {"volume = -5\n", none, "line 1"},
        {"brightness = 3\n", none, "line 1: brightness \"3\" is not 0, 1 or 2"},
        {"window = maximised\n", none, "line 1: window \"maximised\" is neither fullscreen nor window"},
        {"colour = red\nvolume = 40\n", [](Options* o) { o->volume = 40; }, "line 1: \"colour\" is not an option"},
        {"just words\n", none, "line 1: \"just words\" is not a name = value line"},
        {"key.a = Banana\n", none, "\"Banana\" is not a key's name"},
        {"key.a = Escape\n", none, "\"Escape\" is the port's own key"},
        {"key.pause = F5\n", none, "the port's own key"},
        {"pad.a = dpup\n", none, "\"dpup\" cannot be chosen"},
        {"pad.a = guide\n", none, "cannot be chosen"},
        {"pad.a = trigger\n", none, "\"trigger\" is not a pad button's name"},
        // A key for two: the later line goes, its own default standing where that is free...
        {"key.a = X\n", none, "line 1: key.a is given what another already has"},
        {"key.a = K\nkey.b = K\n", [](Options* o) { o->keys[OPTION_A] = RAW_KEY('K'); }, "line 2: key.b"},
        {"pad.pause = a\n", none, "line 1: pad.pause"},
        // ...and the whole set its defaults where even that is taken.
        {"key.a = X\nkey.b = X\n", none, "line 2: key.b"},
        {"volume = 1000\nwindow = no\n\nbrightness = x\n", none,
         "line 1: volume \"1000\" is not a number from "
         "0 to 100 (and 2 more lines not used)"},
        {"volume = 20 # later = 30\n", [](Options* o) { o->volume = 20; }, ""},
        {"volume = 20\nvolume = 60\n", [](Options* o) { o->volume = 60; }, ""},  // the last one holds
    };
    for (const Case& c : cases) {
        Options expected = OptionsDefault();
        c.change(&expected);
        std::string problem;
        ExpectSame(OptionsParse(c.text, &problem), expected, c.text);
        if (c.said.empty()) {
            EXPECT_EQ(problem, "") << c.text;
        } else {
            EXPECT_NE(problem.find(c.said), std::string::npos) << c.text << " gave: " << problem;
            EXPECT_EQ(problem.rfind("user_data/options.ini, line ", 0), 0u) << problem;
        }
    }
}

// Whatever stands in the file's place, the game starts: the defaults, and one line on standard error.
TEST_F(OptionsFile, WhatIsNotASmallPlainTextFileGivesTheDefaultsAndOneLine) {
    velmora_test::WorkingFolder folder("velmora-options-hostile");
    const fs::path file = "user_data/options.ini";
    struct Case {
        const char* what;
        void (*make)(const fs::path& file);
        const char* said;
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }, "it is a folder"},
#ifndef _WIN32
        {"a pipe nobody writes", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         "not a plain file"},
#endif
        {"a huge file",
         [](const fs::path& f) {
             std::string big;
             while (big.size() <= 64 * 1024) big += "volume = 10\n";
             Write(f, big);
         },
         "larger than"},
        {"binary junk", [](const fs::path& f) { Write(f, std::string("volume = 10\n\0\x01\xff\xfe", 16)); },
         "not a text file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(file);
        c.make(file);
        const std::string said = Load();
        EXPECT_NE(said.find("user_data/options.ini is not used: "), std::string::npos) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        ExpectSame(OptionsNow(), OptionsDefault(), c.what);
        EXPECT_EQ(VolumeGain(), 1.0f);
    }
    // A damaged file is replaced by a clean one at the next change.
    Options quieter = OptionsNow();
    quieter.volume = 50;
    OptionsChange(quieter);
    OptionsKeep();
    std::string problem;
    ExpectSame(OptionsParse(ReadAll(file), &problem), quieter, "the clean file");
    EXPECT_EQ(problem, "");

    // A hand-edited file with a line that cannot be used: the rest applies, the line is named once.
    Write(file, "volume = 40\nkey.a = Escape\nkey.b = J\n");
    const std::string said = Load();
    EXPECT_EQ(said,
              "user_data/options.ini, line 2: \"Escape\" is the port's own key; the defaults stand for what "
              "could not be used, and the next change writes a clean file\n");
    EXPECT_EQ(OptionsNow().volume, 40);
    EXPECT_FLOAT_EQ(VolumeGain(), 0.16f) << "the square of the share: loudness more nearly follows it";
    EXPECT_EQ(BindingsGameKey(RAW_KEY('J')), KEY_X) << "the bindings follow the file";
    EXPECT_EQ(BindingsGameKey(RAW_Z), KEY_Z);
    fs::remove(file);
    EXPECT_EQ(Load(), "") << "no file: the defaults, silently";
    ExpectSame(OptionsNow(), OptionsDefault(), "no file");
}

// Written when kept (the key path keeps them after each key and pad press), only where user_data/ exists.
TEST_F(OptionsFile, WrittenWhenKeptOnlyWhereUserDataExists) {
    {
        velmora_test::WorkingFolder folder("velmora-options-kept");
        Options changed = OptionsNow();
        changed.brightness = 1;
        OptionsChange(changed);
        EXPECT_EQ(OptionsNow().brightness, 1) << "applied at once";
        EXPECT_FALSE(fs::exists("user_data/options.ini")) << "written only when kept";
        OptionsKeep();
        ASSERT_TRUE(fs::exists("user_data/options.ini"));
        EXPECT_EQ(std::distance(fs::directory_iterator("user_data"), fs::directory_iterator()), 1)
            << "a temporary file was left behind";
        OptionsReset();
        EXPECT_EQ(Load(), "");
        EXPECT_EQ(OptionsNow().brightness, 1) << "the next start has it";
    }
    velmora_test::WorkingFolder folder("velmora-options-run", false);
    Options changed = OptionsNow();
    changed.volume = 0;
    OptionsChange(changed);
    OptionsKeep();
    EXPECT_EQ(VolumeGain(), 0.0f) << "the change holds for the run";
    EXPECT_FALSE(fs::exists("user_data")) << "user_data/ was made";
}

// F10's choice from before there were options is read once into a new options file; a file that is
// not a choice leaves the picture filling the screen and makes no options file.
TEST_F(OptionsFile, TheOlderScalingChoiceIsTakenOverOnce) {
    velmora_test::WorkingFolder folder("velmora-options-scaling");
    Write("user_data/scaling.txt", "whole\n");
    EXPECT_EQ(Load(), "");
    EXPECT_TRUE(ScalingWhole());
    EXPECT_NE(ReadAll("user_data/options.ini").find("\nscaling = whole "), std::string::npos);
    Write("user_data/scaling.txt", "fill\n");
    Load();
    EXPECT_TRUE(ScalingWhole()) << "read once: the options file holds the choice now";

    struct Case {
        const char* what;
        std::string content;  // empty with folderInstead: a folder where the file should be
        bool folderInstead;
        bool whole;
    };
    const Case cases[] = {
        {"the choice", "whole\n", false, true},
        {"the other choice", "fill\n", false, false},
        {"an empty file", "", false, false},
        {"another program's text", "scale=2\n", false, false},
        {"a huge file", std::string(100000, 'w'), false, false},
        {"a folder", "", true, false},
    };
    for (const Case& c : cases) {
        fs::remove_all("user_data");
        fs::create_directory("user_data");
        if (c.folderInstead) {
            fs::create_directory("user_data/scaling.txt");
        } else {
            Write("user_data/scaling.txt", c.content);
        }
        Load();
        EXPECT_EQ(ScalingWhole(), c.whole) << c.what;
        EXPECT_EQ(fs::exists("user_data/options.ini"), c.whole || c.content == "fill\n") << c.what;
    }
}

TEST_F(OptionsFile, WindowAndFullscreenChooseForOneStartOnly) {
    velmora_test::WorkingFolder folder("velmora-options-window");
    Write("user_data/options.ini", "window = window\n");
    Load();
    EXPECT_FALSE(PortStartFullscreen());
    OptionsStartWindow(1);  // --fullscreen
    EXPECT_TRUE(PortStartFullscreen());
    Options louder = OptionsNow();
    louder.volume = 90;
    OptionsChange(louder);
    OptionsKeep();
    EXPECT_NE(ReadAll("user_data/options.ini").find("\nwindow = window "), std::string::npos)
        << "the file keeps the player's own choice";
    OptionsStartWindow(0);  // --window
    EXPECT_FALSE(PortStartFullscreen());
    OptionsStartWindow(-1);
    Write("user_data/options.ini", "window = fullscreen\n");
    Load();
    EXPECT_TRUE(PortStartFullscreen());
}

// The screen size goes into the game's Setting.ini: only its one value changes, and the game's own
// reader finds the new one, whatever the player's file looked like.
TEST(GameSetting, OnlyTheValueChangesAndTheGameReadsIt) {
    struct Case {
        std::string before;
        bool large;
        std::string after;
    };
    const Case cases[] = {
        {"Display=0\n", true, "Display=1\n"},
        {"Display=1\n", false, "Display=0\n"},
        {"Display = 0 // 1 for 640x480\n", true, "Display = 1 // 1 for 640x480\n"},
        {"Display=0", true, "Display=1\n"},  // no ending byte after the value: the game would read none
        {"Display=0\r\n", true, "Display=1\r\n"},
        {"Display=\r", true, "Display=1\r\n"},
        {"Display=/big\n", true, "Display=1/big\n"},
        {"Display=\t-3\tmore\n", false, "Display=\t0\tmore\n"},
        {"first=0\nsecond=1\n", true, "first=1\nsecond=1\n"},
        {"", true, "Display=1\n"},
        {"no equals sign\n", false, "Display=0\n"},
        {std::string(3000, 'k') + "=0\n", true, "Display=1\n"},  // an "=" the game never reaches
    };
    for (const Case& c : cases) {
        const std::string after = SettingText(c.before, c.large);
        EXPECT_EQ(after, c.after) << c.before;
        int32_t value = 12345;
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(after.data()), after.size());
        ASSERT_TRUE(ParseSetting(bytes, &value)) << after;
        EXPECT_EQ(value != 0, c.large) << after;
    }
    HeadlessReset();
    velmora_test::WorkingFolder folder("velmora-game-setting", false);
    Write("Setting.ini", "Display=0\n");
    std::string why;
    EXPECT_FALSE(SettingWrite(true, &why)) << "written only where user_data/ exists";
    EXPECT_NE(why.find("user_data/"), std::string::npos) << why;
    EXPECT_EQ(ReadAll("Setting.ini"), "Display=0\n");
    fs::create_directory("user_data");
    EXPECT_TRUE(SettingWrite(true, &why)) << why;
    EXPECT_EQ(ReadAll("Setting.ini"), "Display=1\n");
}

}  // namespace
