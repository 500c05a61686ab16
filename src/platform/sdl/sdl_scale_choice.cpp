// The player's choice of whole-number scaling, switched with F10 and kept in user_data/scaling.txt, a
// file of this port's own beside the record (Setting.ini keeps its one value). Like the record, it is
// only written where user_data/ exists: the port never makes that folder.
#include <sys/stat.h>
#include <cstdio>
#include <string>
#include "platform/debug.h"
#include "platform/files.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_present.h"

namespace {

constexpr const char* kFolder = "user_data";
constexpr const char* kFile = "user_data/scaling.txt";
// The file holds one short word; anything longer is not ours.
constexpr size_t kMostBytes = 64;

bool WholeScale;

bool FolderExists(const char* path) {
    struct stat st {};
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string SdlScaleChoiceText(bool wholeScale) { return wholeScale ? "whole\n" : "fill\n"; }

bool SdlParseScaleChoice(const std::string& text, bool* wholeScale) {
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

bool SdlWholeScale() { return WholeScale; }

void SdlLoadScaleChoice() {
    WholeScale = false;
    FILE* file = std::fopen(kFile, "rb");
    if (file == nullptr) {
        return;  // no choice made yet, or no user_data/: the default
    }
    char bytes[kMostBytes + 1];
    const size_t got = std::fread(bytes, 1, sizeof bytes, file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    bool whole = false;
    if (failed || got > kMostBytes || !SdlParseScaleChoice(std::string(bytes, got), &whole)) {
        DebugOut("user_data/scaling.txt is not a scaling choice; the picture fills the screen at 4:3");
        return;
    }
    WholeScale = whole;
}

void SdlSetWholeScale(bool wholeScale) {
    WholeScale = wholeScale;
    SdlRedraw();
}

void SdlToggleWholeScale() {
    SdlSetWholeScale(!WholeScale);
    if (!FolderExists(kFolder)) {
        return;  // no user_data/: the choice lasts for this run
    }
    const std::string text = SdlScaleChoiceText(WholeScale);
    if (!FileWriteReplace(kFile, text.data(), text.size())) {
        DebugOut("user_data/scaling.txt could not be written; the scaling choice lasts for this run");
    }
}
