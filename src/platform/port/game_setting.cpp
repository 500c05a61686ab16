// The game's own Setting.ini, written from the options screen: its one value, the screen size the game
// picks at its next start (0 the 320x240 screen, any other the 640x480 one). The game reads the value
// after the file's first "=", up to a space, a tab, a "/", a line end or a NUL, and only when one of
// those follows it; so just that value is put in, the rest of the player's file kept as it is.
#include "platform/port/game_setting.h"

#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/host/host.h"
#include "platform/port/port_internal.h"

namespace {

constexpr const char* PATH = "Setting.ini";
// The game's reading takes the key into a buffer this long; an "=" further in gives it no value.
constexpr size_t KEY_BUFFER = 2048;
// A settings file is a line; a longer one is written afresh.
constexpr size_t MOST_BYTES = 64 * 1024;

bool Blank(char c) { return c == ' ' || c == '\t'; }
bool EndsValue(char c) { return c == ' ' || c == '\t' || c == '/' || c == '\n' || c == '\0'; }

// The file as it is; empty when it is missing, not plain or too long to be a settings file.
std::string Current() {
    std::vector<uint8_t> bytes;
    std::string why;
    if (HostReadFile(PATH, MOST_BYTES, &bytes, &why) != HOST_OPEN_OK) return "";
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

std::string SettingText(const std::string& text, bool large) {
    const std::string value = large ? "1" : "0";
    size_t stored = 0;  // the key's bytes as the game stores them: all but blanks
    size_t equals = std::string::npos;
    for (size_t i = 0; i < text.size() && stored < KEY_BUFFER; ++i) {
        if (Blank(text[i])) continue;
        ++stored;
        if (text[i] == '=') {
            equals = i;
            break;
        }
    }
    if (equals == std::string::npos) return "Display=" + value + "\n";
    size_t first = equals + 1;
    while (first < text.size() && Blank(text[first])) ++first;
    // The old value ends where the game's reading ends it, or at a carriage return before its line end.
    size_t last = first;
    while (last < text.size() && !EndsValue(text[last]) && text[last] != '\r') ++last;
    std::string after = text.substr(last);
    // A value with nothing after it that ends it gives none: a line end closes it.
    bool closed = false;
    for (char c : after) closed = closed || EndsValue(c);
    if (!closed) after += "\n";
    return text.substr(0, first) + value + after;
}

bool SettingWrite(bool large, std::string* why) {
    if (!UserDataExists()) {
        *why = "this folder has no user_data/, so nothing is written";
        return false;
    }
    const std::string text = SettingText(Current(), large);
    if (!HostSafeWriteFile(PATH, reinterpret_cast<const uint8_t*>(text.data()), text.size(), why)) return false;
    DevFileReplaced(PATH);
    return true;
}
