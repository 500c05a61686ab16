// F10 kept the player's scaling choice in user_data/scaling.txt before there were options: the options
// read it once (options_test.cpp), and only a file holding one word and a line end is a choice.
#include "platform/port/scaling.h"
#include <gtest/gtest.h>
#include <string>

namespace {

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
        }
    }
}

}  // namespace
