// The player's scaling choice is kept in user_data/scaling.txt, a file of the port's own: read when the
// display opens, written when F10 switches it, and only where user_data/ exists. A file that is not a
// choice leaves the picture filling the screen. (That F10 switches it, in the layer's input tests.)
#include "platform/port/scaling.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ScalingChoice, TheFileHoldsOneWordAndALineEnd) {
    struct Case {
        std::string text;
        bool valid;
        bool whole;
    };
    const Case cases[] = {
        {"whole\n", true, true},
        {"fill\n", true, false},
        {"whole", true, true},
        {"whole\r\n", true, true},
        {"", false, false},
        {"Whole\n", false, false},
        {"whole\n\n", false, false},
        {" whole\n", false, false},
        {"fill\nwhole\n", false, false},
        {std::string("whole\0", 6), false, false},
        {"\xff\xfe", false, false},
    };
    for (const Case& c : cases) {
        bool whole = !c.whole;
        EXPECT_EQ(ScalingParseChoice(c.text, &whole), c.valid) << '"' << c.text << '"';
        if (c.valid) {
            EXPECT_EQ(whole, c.whole) << '"' << c.text << '"';
            EXPECT_TRUE(ScalingParseChoice(ScalingChoiceText(whole), &whole)) << "the writer's own text";
        }
    }
}

// Whatever is found in the file's place, the display opens; only a choice turns whole-number scaling on.
TEST(ScalingChoice, DamagedOrMissingFilesLeaveTheDefault) {
    velmora_test::WorkingFolder folder("velmora-scale-choice");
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
        fs::remove_all("user_data/scaling.txt");
        if (c.folderInstead) {
            fs::create_directory("user_data/scaling.txt");
        } else {
            std::ofstream("user_data/scaling.txt", std::ios::binary) << c.content;
        }
        ScalingLoad();
        EXPECT_EQ(ScalingWhole(), c.whole) << c.what;
    }
    fs::remove_all("user_data/scaling.txt");
    ScalingLoad();
    EXPECT_FALSE(ScalingWhole()) << "no file";
}

TEST(ScalingChoice, SwitchingKeepsTheChoiceOnlyWhereUserDataExists) {
    {
        velmora_test::WorkingFolder folder("velmora-scale-kept");
        ScalingLoad();
        ScalingToggle();
        EXPECT_TRUE(ScalingWhole());
        EXPECT_EQ(ReadAll("user_data/scaling.txt"), "whole\n");
        ScalingLoad();
        EXPECT_TRUE(ScalingWhole()) << "the next run starts with the choice";
        ScalingToggle();
        EXPECT_EQ(ReadAll("user_data/scaling.txt"), "fill\n");
        EXPECT_EQ(std::distance(fs::directory_iterator("user_data"), fs::directory_iterator()), 1)
            << "a temporary file was left behind";
    }
    velmora_test::WorkingFolder folder("velmora-scale-run", false);
    ScalingLoad();
    ScalingToggle();
    EXPECT_TRUE(ScalingWhole()) << "the choice holds for the run";
    EXPECT_FALSE(fs::exists("user_data")) << "user_data/ was made";
    ScalingToggle();
    EXPECT_FALSE(ScalingWhole());
}

}  // namespace
