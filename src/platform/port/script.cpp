#include "platform/port/script.h"

#include "platform/host/host.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

const ScriptHeldKey ScriptHeldKeys[6] = {
    {SCRIPT_KEY_LEFT, KEY_LEFT, "left"}, {SCRIPT_KEY_RIGHT, KEY_RIGHT, "right"},
    {SCRIPT_KEY_UP, KEY_UP, "up"},       {SCRIPT_KEY_DOWN, KEY_DOWN, "down"},
    {SCRIPT_KEY_Z, KEY_Z, "z"},          {SCRIPT_KEY_X, KEY_X, "x"},
};

namespace {

// The keys the game only ever receives as key-downs; `press` also takes the held keys' names.
struct PressOnlyKey {
    KeyCode key;
    const char* name;
};
constexpr PressOnlyKey PRESS_ONLY_KEYS[] = {{KEY_SPACE, "space"}, {KEY_ESCAPE, "escape"}};

// A frame count per line is kept well below what a 64-bit frame number could overflow.
constexpr uint64_t MAX_LINE_FRAMES = 1000000000ull;

bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        char ca = a[i];
        if (ca >= 'A' && ca <= 'Z') {
            ca = static_cast<char>(ca - 'A' + 'a');
        }
        if (ca != b[i]) {
            return false;
        }
    }
    return true;
}

// A whole decimal number in [0, max]; no sign, no spaces, no trailing text.
bool ParseNumber(std::string_view text, uint64_t max, uint64_t* out) {
    if (text.empty() || text.size() > 20) {
        return false;
    }
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value > max) {
        return false;
    }
    *out = value;
    return true;
}

std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

bool HeldKeyBit(std::string_view word, uint32_t* bit) {
    for (const ScriptHeldKey& key : ScriptHeldKeys) {
        if (SameWord(word, key.name)) {
            *bit = key.bit;
            return true;
        }
    }
    return false;
}

bool PressKey(std::string_view word, KeyCode* key) {
    for (const PressOnlyKey& only : PRESS_ONLY_KEYS) {
        if (SameWord(word, only.name)) {
            *key = only.key;
            return true;
        }
    }
    for (const ScriptHeldKey& held : ScriptHeldKeys) {
        if (SameWord(word, held.name)) {
            *key = held.key;
            return true;
        }
    }
    return false;
}

// "(left right up down z x)", with the press-only keys first when `press` is asking.
std::string KnownKeys(bool press) {
    std::string list;
    auto add = [&list](const char* name) {
        list += list.empty() ? "(" : " ";
        list += name;
    };
    if (press) {
        for (const PressOnlyKey& only : PRESS_ONLY_KEYS) {
            add(only.name);
        }
    }
    for (const ScriptHeldKey& held : ScriptHeldKeys) {
        add(held.name);
    }
    return list + ")";
}

// "X,Y,B" after "joy=".
bool ParseJoy(std::string_view text, JoyReading* joy) {
    uint64_t values[3];
    for (int i = 0; i < 3; ++i) {
        size_t comma = text.find(',');
        std::string_view part = i < 2 ? text.substr(0, comma) : text;
        if (i < 2 && comma == std::string_view::npos) {
            return false;
        }
        uint64_t max = i < 2 ? 65535 : 0xFFFFFFFFull;
        if (!ParseNumber(part, max, &values[i])) {
            return false;
        }
        if (i < 2) {
            text.remove_prefix(comma + 1);
        }
    }
    joy->x = static_cast<uint32_t>(values[0]);
    joy->y = static_cast<uint32_t>(values[1]);
    joy->buttons = static_cast<uint32_t>(values[2]);
    return true;
}

std::string Quoted(std::string_view word) {
    std::string quoted = "'";
    quoted += word;
    quoted += '\'';
    return quoted;
}

// One line without its comment. False with the reason in *why.
bool ParseLine(std::string_view line, ReplayScript* script, std::string* why) {
    std::vector<std::string_view> words = SplitWords(line);
    if (words.empty()) {
        return true;
    }
    if (SameWord(words[0], "press")) {
        if (words.size() != 2) {
            *why = "press takes exactly one key";
            return false;
        }
        KeyCode key;
        if (!PressKey(words[1], &key)) {
            *why = "unknown key " + Quoted(words[1]) + " " + KnownKeys(true);
            return false;
        }
        script->presses.push_back({script->totalFrames + 1, key});
        return true;
    }
    if (SameWord(words[0], "clock")) {
        uint64_t ms;
        if (words.size() != 2 || !ParseNumber(words[1], 0xFFFFFFFFull, &ms)) {
            *why = "bad clock: clock takes one whole number of milliseconds, 0 to 4294967295";
            return false;
        }
        script->hasClock = true;
        script->clock = static_cast<uint32_t>(ms);
        return true;
    }
    uint64_t count;
    char first = words[0][0];
    if ((first < '0' || first > '9') && first != '-' && first != '+') {
        *why = "missing count: a line starts with a frame count, press or clock, not " + Quoted(words[0]);
        return false;
    }
    if (!ParseNumber(words[0], MAX_LINE_FRAMES, &count) || count == 0) {
        *why = "bad count " + Quoted(words[0]) + ": a whole number of frames from 1 to 1000000000";
        return false;
    }
    ScriptSpan span{script->totalFrames + 1, count, 0, false, {0, 0, 0}};
    for (size_t i = 1; i < words.size(); ++i) {
        std::string_view word = words[i];
        if (word.size() >= 4 && SameWord(word.substr(0, 4), "joy=")) {
            if (span.joystick) {
                *why = "joy= given twice";
                return false;
            }
            if (!ParseJoy(word.substr(4), &span.joy)) {
                *why = "bad joy= " + Quoted(word) + ": joy=X,Y,B with X and Y 0..65535 and B the button bits";
                return false;
            }
            span.joystick = true;
            continue;
        }
        uint32_t bit;
        if (!HeldKeyBit(word, &bit)) {
            *why = "unknown key " + Quoted(word) + " " + KnownKeys(false);
            return false;
        }
        span.keys |= bit;
    }
    script->spans.push_back(span);
    script->totalFrames += count;
    return true;
}

bool ParseHash(std::string_view text, uint64_t* out) {
    if (text.size() != 16) {
        return false;
    }
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out, 16);
    return ec == std::errc() && end == text.data() + text.size();
}

// The recorder's comments about the recorded run (see script.h); other comments are left alone.
void ParseNote(std::string_view comment, ReplayScript* script) {
    constexpr std::string_view RECORD = "# Record.dat at the start: ";
    if (comment.starts_with(RECORD)) {
        std::string_view value = comment.substr(RECORD.size());
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) {
            value.remove_suffix(1);
        }
        std::string bytes;
        bool exists = value != "none";
        for (size_t i = 0; exists && i < value.size(); i += 2) {
            uint8_t byte = 0;
            auto [end, ec] = std::from_chars(value.data() + i, value.data() + std::min(i + 2, value.size()), byte, 16);
            if (ec != std::errc() || end != value.data() + i + 2) {
                return;
            }
            bytes.push_back(static_cast<char>(byte));
        }
        script->hasStartRecord = true;
        script->startRecordExists = exists;
        script->startRecord = bytes;
        return;
    }
    std::vector<std::string_view> words = SplitWords(comment);
    ScriptCheck check{};
    if (words.size() == 8 && words[0] == "#" && words[1] == "frame" && words[3] == "shows" && words[4] == "screen" &&
        words[6] == "palette" && ParseNumber(words[2], UINT64_MAX - 1, &check.frame) &&
        ParseHash(words[5], &check.screen) && ParseHash(words[7], &check.palette)) {
        script->checks.push_back(check);
    }
}

}  // namespace

const char* ScriptKeyName(KeyCode key) {
    for (const PressOnlyKey& only : PRESS_ONLY_KEYS) {
        if (only.key == key) {
            return only.name;
        }
    }
    for (const ScriptHeldKey& held : ScriptHeldKeys) {
        if (held.key == key) {
            return held.name;
        }
    }
    return nullptr;
}

bool ParseScript(std::string_view text, ReplayScript* out, std::string* error) {
    ReplayScript script;
    size_t lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        size_t hash = line.find('#');
        if (hash != std::string_view::npos) {
            ParseNote(line.substr(hash), &script);
            line = line.substr(0, hash);
        }
        std::string why;
        if (!ParseLine(line, &script, &why)) {
            *error = "line " + std::to_string(lineNo) + ": " + why;
            *out = ReplayScript();
            return false;
        }
    }
    *out = std::move(script);
    return true;
}

bool LoadScript(const char* path, ReplayScript* out, std::string* error) {
    std::FILE* file = HostOpenStream(path, "rb");
    if (!file) {
        *error = std::string("cannot open script ") + path;
        *out = ReplayScript();
        return false;
    }
    std::string text;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, got);
    }
    bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    if (readFailed) {
        *error = std::string("cannot read script ") + path;
        *out = ReplayScript();
        return false;
    }
    return ParseScript(text, out, error);
}

ScriptInput ScriptInputAt(const ReplayScript& script, uint64_t frame) {
    ScriptInput none{0, false, {0, 0, 0}};
    if (frame == 0 || frame > script.totalFrames) {
        return none;
    }
    // The last span that starts at or before the frame.
    auto it = std::upper_bound(script.spans.begin(), script.spans.end(), frame,
                               [](uint64_t f, const ScriptSpan& span) { return f < span.firstFrame; });
    const ScriptSpan& span = *(it - 1);
    return {span.keys, span.joystick, span.joy};
}
