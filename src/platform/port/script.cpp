/*
 * Reads a replay script from text or from a file into spans of held input, key presses, an
 * optional clock value and the recorder's notes, and answers what was held at a given frame.
 * ParseScript and LoadScript both feed a ScriptReader, which puts lines together across pieces,
 * hands the comment part to ParseNote and the rest to ParseLine. Frames count from 1 and
 * totalFrames is the running position: a counted line moves it on, a press only reads it. Frame
 * checks stay in line order until ScriptOrderChecks, a separate call, sorts and tests them.
 */
#include "platform/port/script.h"

#include "platform/host/host.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>

// Read in both directions: from a script's word to its bit or key, and from a key to its name. The
// names must be lower case, since SameWord lowers only the script's word, and their order here is
// the order error messages list them in.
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

// Ignores ASCII case in the first word only, so the second must already be lower case: "LEFT"
// matches "left", but "left" would not match "LEFT". No locale is involved.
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
    // The largest 64-bit number has 20 digits, so longer text is refused even when it is only
    // leading zeros. On failure *out keeps its old value.
    if (text.empty() || text.size() > 20) {
        return false;
    }
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping before the end of the text means trailing characters, as in "12x", which from_chars
    // alone would accept as 12.
    if (ec != std::errc() || end != text.data() + text.size() || value > max) {
        return false;
    }
    *out = value;
    return true;
}

// The words are views into the line, so they are good only as long as its text is. A carriage
// return separates words too, which lets files with CRLF line ends read the same as others.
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
        // Blanks at the end of the line leave an empty stretch here, which is not a word.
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

// Takes the names of both tables, while a counted line looks only in the held keys: "press space"
// is accepted, "5 space" is an unknown key.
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
        // The first name finds the list empty and brings the opening bracket; each later one
        // brings a space.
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
        // The third part is all the remaining text, so a fourth value fails as a number: in
        // "1,2,3,4" it would be "3,4". The reading is filled in only after all three parts have
        // passed.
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

// The word in quotes, every byte outside printable ASCII (and the backslash and quote) written as \xHH,
// so that a NUL cannot cut the message short and no control sequence reaches the terminal.
std::string Quoted(std::string_view word) {
    static const char HEX[] = "0123456789abcdef";
    std::string quoted = "'";
    for (const char c : word) {
        // Where char is signed, a byte above 0x7F would be negative, and the shift below would
        // give a negative index into HEX. As unsigned, 0xE9 gives 14 and 9, written \xe9.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\' && c != '\'') {
            quoted += c;
        } else {
            quoted += "\\x";
            quoted += HEX[byte >> 4];
            quoted += HEX[byte & 15];
        }
    }
    quoted += '\'';
    return quoted;
}

// One line without its comment. False with the reason in *why.
bool ParseLine(std::string_view line, ReplayScript* script, std::string* why) {
    std::vector<std::string_view> words = SplitWords(line);
    // Blank lines and lines holding only a comment arrive here without words and are accepted.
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
        // A press takes no frames itself; it belongs to the first frame of the next counted line.
        // After "10 left", a press gets frame 11, and several presses in a row share that frame in
        // the order written.
        script->presses.push_back({script->totalFrames + 1, key});
        return true;
    }
    if (SameWord(words[0], "clock")) {
        uint64_t ms;
        if (words.size() != 2 || !ParseNumber(words[1], 0xFFFFFFFFull, &ms)) {
            *why = "bad clock: clock takes one whole number of milliseconds, 0 to 4294967295";
            return false;
        }
        // A later clock line replaces an earlier one, and its place among the counted lines makes
        // no difference.
        script->hasClock = true;
        script->clock = static_cast<uint32_t>(ms);
        return true;
    }
    uint64_t count;
    char first = words[0][0];
    // A signed number passes this test so that "-5" is reported as a bad count, not as a missing
    // one.
    if ((first < '0' || first > '9') && first != '-' && first != '+') {
        *why = "missing count: a line starts with a frame count, press or clock, not " + Quoted(words[0]);
        return false;
    }
    if (!ParseNumber(words[0], MAX_LINE_FRAMES, &count) || count == 0) {
        *why = "bad count " + Quoted(words[0]) + ": a whole number of frames from 1 to 1000000000";
        return false;
    }
    // Each span starts right after the one before, without gaps or overlaps; ScriptInputAt's
    // search depends on this. With 10 frames already counted, "5 left z" becomes a span from frame
    // 11 with count 5, and the total moves to 15.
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
        // Naming a key twice on one line changes nothing, as its bit is already set.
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
    // Sixteen hexadecimal digits fill the 64 bits exactly, so the value cannot overflow. Digits of
    // either case are read; a "0x" in front is not.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out, 16);
    return ec == std::errc() && end == text.data() + text.size();
}

// The recorder's comments about the recorded run (see script.h); other comments are left alone.
void ParseNote(std::string_view comment, size_t lineNo, ReplayScript* script) {
    constexpr std::string_view RECORD = "# Record.dat at the start: ";
    if (comment.starts_with(RECORD)) {
        std::string_view value = comment.substr(RECORD.size());
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) {
            value.remove_suffix(1);
        }
        std::string bytes;
        // "none" means there was no file. An empty value means a file with no bytes: the loop does
        // not run and the record exists, but is empty.
        bool exists = value != "none";
        for (size_t i = 0; exists && i < value.size(); i += 2) {
            uint8_t byte = 0;
            auto [end, ec] = std::from_chars(value.data() + i, value.data() + std::min(i + 2, value.size()), byte, 16);
            // A pair must use up both its characters. An odd digit at the end or a character that
            // is not hexadecimal drops the whole note, before anything is stored in the script.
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
    // The form is "# frame 120 shows screen H palette H", each H being 16 hexadecimal digits, with
    // a space after the # and the words in exactly this case. Anything else stays an ordinary
    // comment and raises no error.
    if (words.size() == 8 && words[0] == "#" && words[1] == "frame" && words[3] == "shows" && words[4] == "screen" &&
        words[6] == "palette" && ParseNumber(words[2], UINT64_MAX - 1, &check.frame) &&
        ParseHash(words[5], &check.screen) && ParseHash(words[7], &check.palette)) {
        check.line = lineNo;
        script->checks.push_back(check);
    }
}

}  // namespace

// The way back from PressKey: the name returned is one that a press line accepts. A key in neither
// table gives null, which the caller must handle.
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

namespace {

// Reads a script piece by piece: whole lines are read as they come, the unfinished one is kept.
class ScriptReader {
public:
    // Text may be cut anywhere, even inside a word, and reads the same as in one piece. After a
    // false return the reader should not be fed further, because the script it holds stops at the
    // bad line.
    bool Feed(std::string_view text, std::string* error) {
        while (!text.empty()) {
            const size_t end = text.find('\n');
            if (end == std::string_view::npos) {
                // Testing before appending keeps the buffer within one line's limit, however long
                // a line without an end goes on. The line has not been counted yet, hence the + 1
                // in the message.
                if (partial_.size() + text.size() > SCRIPT_MAX_LINE_BYTES) {
                    return Fail(lineNo_ + 1, "longer than " + std::to_string(SCRIPT_MAX_LINE_BYTES) + " bytes", error);
                }
                partial_.append(text);
                return true;
            }
            std::string_view line = text.substr(0, end);
            text.remove_prefix(end + 1);
            if (!partial_.empty()) {
                if (partial_.size() + line.size() > SCRIPT_MAX_LINE_BYTES) {
                    return Fail(lineNo_ + 1, "longer than " + std::to_string(SCRIPT_MAX_LINE_BYTES) + " bytes", error);
                }
                partial_.append(line);
                // The line is now a view of the buffer itself, so the buffer may be cleared only
                // after Line has returned.
                line = partial_;
            }
            const bool read = Line(line, error);
            partial_.clear();
            if (!read) {
                return false;
            }
        }
        return true;
    }

    // The last line, when the text does not end with a line end.
    bool Finish(ReplayScript* out, std::string* error) {
        // Text that ended with a line end leaves nothing here, so no extra empty line is counted.
        // The script is then moved out, which leaves the reader used up; on failure the caller's
        // script is not touched.
        if (!partial_.empty() && !Line(partial_, error)) {
            return false;
        }
        *out = std::move(script_);
        return true;
    }

private:
    bool Line(std::string_view line, std::string* error) {
        ++lineNo_;
        // Feed measures only lines joined from pieces; this covers those that arrived whole.
        if (line.size() > SCRIPT_MAX_LINE_BYTES) {
            return Fail(lineNo_, "longer than " + std::to_string(SCRIPT_MAX_LINE_BYTES) + " bytes", error);
        }
        const size_t hash = line.find('#');
        if (hash != std::string_view::npos) {
            // The note is read before the line is cut at the #, so one line can carry both an
            // instruction and a frame check.
            ParseNote(line.substr(hash), lineNo_, &script_);
            line = line.substr(0, hash);
        }
        std::string why;
        if (!ParseLine(line, &script_, &why)) {
            return Fail(lineNo_, why, error);
        }
        // Tested after every line, so a script with too many entries is stopped while it is being
        // read, before the lists can grow much past the limit.
        if (script_.spans.size() + script_.presses.size() + script_.checks.size() > SCRIPT_MAX_INSTRUCTIONS) {
            return Fail(lineNo_,
                        "more than " + std::to_string(SCRIPT_MAX_INSTRUCTIONS) +
                            " counted lines, presses and frame checks, more than a replay takes",
                        error);
        }
        return true;
    }

    static bool Fail(size_t lineNo, const std::string& why, std::string* error) {
        *error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    }

    ReplayScript script_;
    size_t lineNo_ = 0;
    std::string partial_;
};

// Closes the script file on every way out.
struct OpenScript {
    HostFile file = 0;
    // Whether there is something to close is kept apart from the handle, so no handle value has to
    // stand for "none".
    bool open = false;
    ~OpenScript() {
        if (open) {
            HostClose(file);
        }
    }
};

}  // namespace

// The result is emptied first and filled only by a successful Finish, so a failed parse leaves an
// empty script, not half of one. The limit on a script's whole size is applied in LoadScript, not
// here.
bool ParseScript(std::string_view text, ReplayScript* out, std::string* error) {
    *out = ReplayScript();
    try {
        ScriptReader reader;
        return reader.Feed(text, error) && reader.Finish(out, error);
    } catch (const std::exception&) {
        *out = ReplayScript();
        *error = "not enough memory to read the script";
        return false;
    }
}

// Reads the file in pieces of 65536 bytes, so its text is not held in memory as a whole. As with
// ParseScript, failure leaves the result empty and the reason in *error.
bool LoadScript(const char* path, ReplayScript* out, std::string* error) {
    *out = ReplayScript();
    constexpr size_t PIECE_BYTES = 1 << 16;
    try {
        OpenScript script;
        uint64_t size = 0;
        std::string why;
        if (HostOpenRead(path, &script.file, &size, &why) != HOST_OPEN_OK) {
            *error = std::string("cannot open script ") + path + ": " + why;
            return false;
        }
        // Set only once the open has succeeded; from here on each return, and an exception as
        // well, closes the file.
        script.open = true;
        const std::string tooLarge =
            "the script is larger than " + std::to_string(SCRIPT_MAX_BYTES >> 20) + " MB, the most a script may hold";
        if (size > SCRIPT_MAX_BYTES) {
            *error = tooLarge;
            return false;
        }
        ScriptReader reader;
        std::vector<uint8_t> piece(PIECE_BYTES);
        uint64_t total = 0;
        for (;;) {
            const long long got = HostRead(script.file, piece.data(), piece.size(), &why);
            if (got < 0) {
                *error = std::string("cannot read script ") + path + ": " + why;
                return false;
            }
            if (got == 0) {
                break;
            }
            // The size was looked at when it was opened; a file that grows since is held to it too.
            total += uint64_t(got);
            if (total > SCRIPT_MAX_BYTES) {
                *error = tooLarge;
                return false;
            }
            // The piece's bytes are overwritten by the next read; Feed has by then parsed the
            // whole lines and copied the unfinished one.
            if (!reader.Feed(std::string_view(reinterpret_cast<const char*>(piece.data()), size_t(got)), error)) {
                return false;
            }
        }
        return reader.Finish(out, error);
    } catch (const std::exception&) {
        *out = ReplayScript();
        *error = "not enough memory to read the script";
        return false;
    }
}

// Call it after the whole script is read, since the range test needs the final frame total. The
// checks are left sorted by frame even when it fails.
bool ScriptOrderChecks(ReplayScript* script, std::string* error) {
    std::vector<ScriptCheck>& checks = script->checks;
    std::stable_sort(checks.begin(), checks.end(),
                     [](const ScriptCheck& a, const ScriptCheck& b) { return a.frame < b.frame; });
    const uint64_t total = script->totalFrames;
    for (size_t i = 0; i < checks.size(); ++i) {
        const ScriptCheck& check = checks[i];
        const std::string frame = std::to_string(check.frame);
        // The last frame is refused too: with 100 frames in the script, notes for frames 1 to 99
        // pass, and those for 0 and 100 do not.
        if (check.frame == 0 || check.frame >= total) {
            *error = "line " + std::to_string(check.line) + ": it notes the picture of frame " + frame +
                     ", which a replay of its " + std::to_string(total) + " frames never checks";
            return false;
        }
        // Sorting has put equal frames side by side, so comparing neighbours finds every repeat.
        if (i > 0 && checks[i - 1].frame == check.frame) {
            // The sort keeps the order the lines stand in: the one before was noted first.
            *error = "line " + std::to_string(check.line) + ": the picture of frame " + frame +
                     " is noted a second time (first on line " + std::to_string(checks[i - 1].line) + ")";
            return false;
        }
    }
    return true;
}

// Gives the held keys and joystick only; presses are kept in their own list. A frame outside 1 to
// totalFrames reads as nothing held and no joystick.
ScriptInput ScriptInputAt(const ReplayScript& script, uint64_t frame) {
    ScriptInput none{0, false, {0, 0, 0}};
    if (frame == 0 || frame > script.totalFrames) {
        return none;
    }
    // The last span that starts at or before the frame.
    auto it = std::upper_bound(script.spans.begin(), script.spans.end(), frame,
                               [](uint64_t f, const ScriptSpan& span) { return f < span.firstFrame; });
    // The first span starts at frame 1 and the frame is at least 1, so there is always a span
    // before the one found. With spans starting at 1 and 11, frame 10 finds the second and steps
    // back to the first; frame 11 finds the end and steps back to the second.
    const ScriptSpan& span = *(it - 1);
    return {span.keys, span.joystick, span.joy};
}
