// The player's choice of whole-number scaling, switched with F10 or on the options screen and kept
// among the options (options.h); before there were options, F10 kept it in user_data/scaling.txt, which
// the options take over once.
#include "platform/port/scaling.h"

#include <string>

namespace {

bool WholeScale;

}  // namespace

bool ScalingParseChoice(const std::string& text, bool* wholeScale) {
    std::string word = text;
    // One line end is allowed after the word, as an editor leaves it.
    if (word.ends_with("\r\n")) {
        word.resize(word.size() - 2);
    } else if (word.ends_with("\n")) {
        word.resize(word.size() - 1);
    }
    if (word == "whole" || word == "fill") {
        *wholeScale = word == "whole";
        return true;
    }
    return false;
}

bool ScalingWhole() { return WholeScale; }

void ScalingSet(bool wholeScale) { WholeScale = wholeScale; }
