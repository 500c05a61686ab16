// The player's choice of whole-number scaling, switched with F10 and kept in user_data/scaling.txt, a
// file of this port's own beside the record (Setting.ini keeps its one value). Like the record, it is
// only written where user_data/ exists: the port never makes that folder.
#include "platform/port/scaling.h"

#include <cstdio>
#include <string>

#include "platform/debug.h"
#include "platform/files.h"
#include "platform/port/port_internal.h"

namespace {

constexpr const char* FILE_PATH = "user_data/scaling.txt";
// The file holds one short word; anything longer is not ours.
constexpr size_t MOST_BYTES = 64;

bool WholeScale;

}  // namespace

std::string ScalingChoiceText(bool wholeScale) { return wholeScale ? "whole\n" : "fill\n"; }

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

void ScalingLoad() {
    WholeScale = false;
    FILE* file = std::fopen(FILE_PATH, "rb");
    if (file == nullptr) {
        return;  // no choice made yet, or no user_data/: the default
    }
    char bytes[MOST_BYTES + 1];
    const size_t got = std::fread(bytes, 1, sizeof bytes, file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    bool whole = false;
    if (failed || got > MOST_BYTES || !ScalingParseChoice(std::string(bytes, got), &whole)) {
        DebugOut("user_data/scaling.txt is not a scaling choice; the picture fills the screen at 4:3");
        return;
    }
    WholeScale = whole;
}

void ScalingSet(bool wholeScale) { WholeScale = wholeScale; }

void ScalingToggle() {
    WholeScale = !WholeScale;
    if (!UserDataExists()) {
        return;  // no user_data/: the choice lasts for this run
    }
    const std::string text = ScalingChoiceText(WholeScale);
    if (!FileWriteReplace(FILE_PATH, text.data(), text.size())) {
        DebugOut("user_data/scaling.txt could not be written; the scaling choice lasts for this run");
    }
}
