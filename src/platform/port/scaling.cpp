// The player's choice of whole-number scaling, switched with F10 and kept in user_data/scaling.txt, a
// file of this port's own beside the record (Setting.ini keeps its one value). Like the record, it is
// only written where user_data/ exists: the port never makes that folder.
#include "platform/port/scaling.h"

#include <string>
#include <vector>

#include "platform/debug.h"
#include "platform/host/host.h"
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
    std::vector<uint8_t> bytes;
    std::string why;
    // Anything but a plain file (a pipe, a device) is refused without waiting, as a damaged file.
    const HostOpenResult read = HostReadFile(FILE_PATH, MOST_BYTES, &bytes, &why);
    if (read == HOST_OPEN_MISSING) {
        return;  // no choice made yet, or no user_data/: the default
    }
    bool whole = false;
    if (read != HOST_OPEN_OK || !ScalingParseChoice(std::string(bytes.begin(), bytes.end()), &whole)) {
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
    std::string why;
    if (!UserDataWrite("scaling.txt", ScalingChoiceText(WholeScale), &why)) {
        DebugOut(("user_data/scaling.txt could not be written (" + why + "); the scaling choice lasts for this run")
                     .c_str());
    }
}
