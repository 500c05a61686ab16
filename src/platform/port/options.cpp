// The player's options and their file, user_data/options.ini: read once as the window opens, applied to
// the layer's areas (the bindings, the master volume, the scaling, the picture's brightness), and
// written in one safe replace at every change, only where user_data/ exists.
#include "platform/port/options.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/debug.h"
#include "platform/device.h"
#include "platform/host/host.h"
#include "platform/port/bindings.h"
#include "platform/port/port_internal.h"
#include "platform/port/scaling.h"
#include "platform/port/volume.h"

namespace {

constexpr const char* FILE_NAME = "options.ini";
constexpr const char* FILE_PATH = "user_data/options.ini";
constexpr const char* OLD_SCALING_PATH = "user_data/scaling.txt";
// A file of ours is a few hundred bytes; anything much larger is not, and is not read.
constexpr size_t MOST_BYTES = 64 * 1024;
constexpr size_t OLD_SCALING_MOST_BYTES = 64;

Options Now = OptionsDefault();
bool Unkept = false;   // changed since the file was last written
int StartWindow = -1;  // --window (0) or --fullscreen (1) for this start; -1 the file's choice

struct KeyName {
    RawKey key;
    const char* name;
};
// SDL's names for the keys the layer knows (letters, digits and F1-F12 are made from their numbers).
constexpr KeyName KEY_NAMES[] = {
    {RAW_ESCAPE, "Escape"},
    {RAW_SPACE, "Space"},
    {RAW_ENTER, "Return"},
    {RAW_TAB, "Tab"},
    {RAW_BACKSPACE, "Backspace"},
    {RAW_LEFT, "Left"},
    {RAW_RIGHT, "Right"},
    {RAW_UP, "Up"},
    {RAW_DOWN, "Down"},
    {RAW_LEFT_SHIFT, "Left Shift"},
    {RAW_RIGHT_SHIFT, "Right Shift"},
    {RAW_LEFT_CTRL, "Left Ctrl"},
    {RAW_RIGHT_CTRL, "Right Ctrl"},
    {RAW_LEFT_ALT, "Left Alt"},
    {RAW_RIGHT_ALT, "Right Alt"},
};

struct ButtonName {
    uint32_t button;
    const char* name;
};
// SDL's names for a game controller's buttons (its triggers are axes there, named so too).
constexpr ButtonName BUTTON_NAMES[] = {
    {PAD_SOUTH, "a"},
    {PAD_EAST, "b"},
    {PAD_WEST, "x"},
    {PAD_NORTH, "y"},
    {PAD_BACK, "back"},
    {PAD_GUIDE, "guide"},
    {PAD_START, "start"},
    {PAD_LEFT_STICK, "leftstick"},
    {PAD_RIGHT_STICK, "rightstick"},
    {PAD_LEFT_SHOULDER, "leftshoulder"},
    {PAD_RIGHT_SHOULDER, "rightshoulder"},
    {PAD_LEFT_TRIGGER, "lefttrigger"},
    {PAD_RIGHT_TRIGGER, "righttrigger"},
    {PAD_DPAD_UP, "dpup"},
    {PAD_DPAD_DOWN, "dpdown"},
    {PAD_DPAD_LEFT, "dpleft"},
    {PAD_DPAD_RIGHT, "dpright"},
};

constexpr const char* KEY_FIELDS[OPTION_KEYS] = {"key.up", "key.down", "key.left", "key.right",
                                                 "key.a",  "key.b",    "key.pause"};
constexpr KeyCode GAME_KEYS[OPTION_KEYS] = {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_Z, KEY_X, KEY_SPACE};
constexpr const char* BUTTON_FIELDS[OPTION_BUTTONS] = {"pad.a", "pad.b", "pad.pause", "pad.options"};

// The text between quotation marks (built by appending: a short literal put before a temporary string
// trips a false warning of GCC 12).
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    out.append(text);
    out += '"';
    return out;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// A whole number from `low` to `high` and nothing else.
bool ReadNumber(std::string_view text, int low, int high, int* out) {
    if (text.empty() || text.size() > 3) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) return false;
    *out = value;
    return true;
}

// The lines the reading could not use: the first is said, the others counted.
struct Problems {
    int first = 0;  // its line number
    std::string what;
    int more = 0;
    void Add(int line, const std::string& text) {
        if (first == 0) {
            first = line;
            what = text;
        } else {
            ++more;
        }
    }
    std::string Line() const {
        if (first == 0) return "";
        std::string line = std::string(FILE_PATH) + ", line " + std::to_string(first) + ": " + what;
        if (more > 0) line += " (and " + std::to_string(more) + " more line" + (more > 1 ? "s" : "") + " not used)";
        return line + "; the defaults stand for what could not be used, and the next change writes a clean file";
    }
};

// One `name = value` line onto the options; false with what is wrong.
bool TakeLine(std::string_view name, std::string_view value, Options* options, std::string* wrong) {
    const std::string quoted = Quoted(value);
    if (name == "volume") {
        if (ReadNumber(value, 0, 100, &options->volume)) return true;
        *wrong = "volume " + quoted + " is not a number from 0 to 100";
        return false;
    }
    // A choice of two words: *on for the first.
    const auto either = [&](const char* first, const char* second, bool* on) {
        if (SameName(value, first) || SameName(value, second)) {
            *on = SameName(value, first);
            return true;
        }
        *wrong = std::string(name) + " " + quoted + " is neither " + first + " nor " + second;
        return false;
    };
    if (name == "window") return either("fullscreen", "window", &options->fullscreen);
    if (name == "scaling") return either("whole", "fill", &options->wholeScale);
    if (name == "brightness") {
        if (ReadNumber(value, 0, OPTION_BRIGHTNESS_MOST, &options->brightness)) return true;
        *wrong = "brightness " + quoted + " is not 0, 1 or 2";
        return false;
    }
    for (int k = 0; k < OPTION_KEYS; ++k) {
        if (name != KEY_FIELDS[k]) continue;
        const RawKey key = OptionsKeyNamed(std::string(value));
        if (OptionsKeyChoosable(key)) {
            options->keys[k] = key;
            return true;
        }
        *wrong = key == RAW_NONE ? quoted + " is not a key's name" : quoted + " is the port's own key";
        return false;
    }
    for (int b = 0; b < OPTION_BUTTONS; ++b) {
        if (name != BUTTON_FIELDS[b]) continue;
        const uint32_t button = OptionsButtonNamed(std::string(value));
        if (OptionsButtonChoosable(button)) {
            options->buttons[b] = button;
            return true;
        }
        *wrong = button == 0 ? quoted + " is not a pad button's name" : quoted + " cannot be chosen for a pad button";
        return false;
    }
    *wrong = Quoted(name) + " is not an option";
    return false;
}

// A key or button given to two of the game's: the one given later in the file is not used, and its
// default stands where that is free; where even that is taken, the whole set goes back to the defaults.
template <typename Value, size_t COUNT>
void OneEach(Value (&values)[COUNT], const Value (&defaults)[COUNT], const int (&lines)[COUNT],
             const char* const (&fields)[COUNT], Problems* problems) {
    for (size_t fixes = 0; fixes < COUNT; ++fixes) {
        size_t bad = COUNT;
        for (size_t i = 0; i < COUNT && bad == COUNT; ++i) {
            for (size_t j = 0; j < i && bad == COUNT; ++j) {
                if (values[j] == values[i]) bad = lines[i] >= lines[j] ? i : j;
            }
        }
        if (bad == COUNT) return;
        problems->Add(lines[bad], std::string(fields[bad]) + " is given what another already has");
        for (size_t k = 0; k < COUNT; ++k) {
            if (k != bad && values[k] == defaults[bad]) {
                for (size_t all = 0; all < COUNT; ++all) values[all] = defaults[all];
                return;
            }
        }
        values[bad] = defaults[bad];
    }
}

Bindings BindingsOf(const Options& options) {
    Bindings bindings = BindingsDefault();
    for (int k = 0; k < OPTION_KEYS; ++k) {
        bindings.keys[GAME_KEYS[k]][0] = options.keys[k];
        for (int slot = 1; slot < BINDING_KEYS; ++slot) bindings.keys[GAME_KEYS[k]][slot] = RAW_NONE;
    }
    bindings.padButton1 = options.buttons[OPTION_PAD_A];
    bindings.padButton2 = options.buttons[OPTION_PAD_B];
    bindings.padPause = options.buttons[OPTION_PAD_PAUSE];
    bindings.padOptions = options.buttons[OPTION_PAD_OPTIONS];
    return bindings;
}

void Apply(const Options& options) {
    Now = options;
    BindingsSet(BindingsOf(options));
    // Loudness follows the square of the amplitude more nearly than the amplitude itself: half way is
    // a quarter of it (about -12 dB), the lowest step -40 dB.
    const float share = float(options.volume) / 100.0f;
    VolumeSet(share * share);
    ScalingSet(options.wholeScale);
    PictureSetLift(options.brightness);
}

void Save() {
    if (!UserDataExists()) return;  // no user_data/: the options last for this run
    std::string why;
    if (!UserDataWrite(FILE_NAME, OptionsText(Now), &why)) {
        PortNotice(std::string(FILE_PATH) + " could not be written (" + why + "); the options last for this run");
    }
}

// A small file of ours, whole, as text; HOST_OPEN_OK or why not.
HostOpenResult ReadSmall(const char* path, size_t most, std::string* text, std::string* why) {
    std::vector<uint8_t> bytes;
    const HostOpenResult read = HostReadFile(path, most, &bytes, why);
    text->assign(bytes.begin(), bytes.end());
    return read;
}

// Text as people write it: no NUL or other control characters besides tabs and line ends.
bool IsText(const std::string& text) {
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
        if (byte == 0x7F) return false;
    }
    return true;
}

// Where no options file is yet, the scaling choice F10 kept before there was one.
bool OldScaling(bool* wholeScale) {
    std::string text;
    std::string why;
    const HostOpenResult read = ReadSmall(OLD_SCALING_PATH, OLD_SCALING_MOST_BYTES, &text, &why);
    if (read == HOST_OPEN_MISSING) return false;
    if (read != HOST_OPEN_OK || !ScalingParseChoice(text, wholeScale)) {
        DebugOut("user_data/scaling.txt is not a scaling choice; the picture fills the screen at 4:3");
        return false;
    }
    return true;
}

}  // namespace

Options OptionsDefault() {
    Options options{};
    options.volume = 100;
    options.fullscreen = true;
    options.wholeScale = false;
    options.brightness = 0;
    const Bindings bindings = BindingsDefault();
    for (int k = 0; k < OPTION_KEYS; ++k) options.keys[k] = bindings.keys[GAME_KEYS[k]][0];
    options.buttons[OPTION_PAD_A] = bindings.padButton1;
    options.buttons[OPTION_PAD_B] = bindings.padButton2;
    options.buttons[OPTION_PAD_PAUSE] = bindings.padPause;
    options.buttons[OPTION_PAD_OPTIONS] = bindings.padOptions;
    return options;
}

const Options& OptionsNow() { return Now; }

void OptionsChange(const Options& options) {
    const bool redraw = options.wholeScale != Now.wholeScale || options.brightness != Now.brightness;
    Apply(options);
    Unkept = true;
    if (redraw) PortRedraw();
}

void OptionsKeep() {
    if (!Unkept) return;
    Unkept = false;
    Save();
}

void OptionsReset() {
    StartWindow = -1;
    Unkept = false;
    Apply(OptionsDefault());
}

void OptionsLoad() {
    std::string text;
    std::string why;
    const HostOpenResult read = ReadSmall(FILE_PATH, MOST_BYTES, &text, &why);
    if (read == HOST_OPEN_MISSING) {
        Options options = OptionsDefault();
        const bool found = OldScaling(&options.wholeScale);
        Apply(options);
        if (found) Save();  // read once: from now on the options file holds it
        return;
    }
    bool usable = read == HOST_OPEN_OK;
    if (usable && !IsText(text)) {
        usable = false;
        why = "it is not a text file";
    }
    if (!usable) {
        PortNotice(std::string(FILE_PATH) + " is not used: " + why +
                   "; the defaults stand, and the next change writes a clean file");
        Apply(OptionsDefault());
        return;
    }
    std::string problem;
    const Options options = OptionsParse(text, &problem);
    if (!problem.empty()) PortNotice(problem);
    Apply(options);
}

std::string OptionsText(const Options& options) {
    const auto row = [](const std::string& field, const std::string& value, const char* note) {
        std::string line = field + " = " + value;
        if (note != nullptr) {
            line.resize(std::max<size_t>(line.size() + 1, 24), ' ');
            line += std::string("# ") + note;
        }
        return line + "\n";
    };
    std::string text =
        "# Velmora's options: F1 in the game changes them. One name = value a line; # starts a comment.\n";
    text += row("volume", std::to_string(options.volume), "0..100");
    text += row("window", options.fullscreen ? "fullscreen" : "window", "fullscreen | window");
    text += row("scaling", options.wholeScale ? "whole" : "fill", "fill | whole");
    text += row("brightness", std::to_string(options.brightness), "0 | 1 | 2");
    for (int k = 0; k < OPTION_KEYS; ++k) {
        text +=
            row(KEY_FIELDS[k], OptionsKeyName(options.keys[k]),
                k == 0 ? "key names as SDL names them: Up, Down, Left, Right, Space, Z, X, A-Z, 0-9, ..." : nullptr);
    }
    for (int b = 0; b < OPTION_BUTTONS; ++b) {
        text +=
            row(BUTTON_FIELDS[b], OptionsButtonName(options.buttons[b]),
                b == 0 ? "game controller button names: a b x y back start leftshoulder rightshoulder ..." : nullptr);
    }
    return text;
}

Options OptionsParse(const std::string& text, std::string* problem) {
    Options options = OptionsDefault();
    const Options defaults = options;
    Problems problems;
    int keyLines[OPTION_KEYS] = {};
    int buttonLines[OPTION_BUTTONS] = {};
    size_t start = 0;
    for (int number = 1; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        const size_t comment = line.find('#');
        if (comment != std::string_view::npos) line = line.substr(0, comment);
        line = Trimmed(line);
        if (line.empty()) continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            problems.Add(number, Quoted(line.substr(0, 40)) + " is not a name = value line");
            continue;
        }
        const std::string_view name = Trimmed(line.substr(0, equals));
        const std::string_view value = Trimmed(line.substr(equals + 1));
        std::string wrong;
        if (!TakeLine(name, value, &options, &wrong)) {
            problems.Add(number, wrong);
            continue;
        }
        for (int k = 0; k < OPTION_KEYS; ++k) {
            if (name == KEY_FIELDS[k]) keyLines[k] = number;
        }
        for (int b = 0; b < OPTION_BUTTONS; ++b) {
            if (name == BUTTON_FIELDS[b]) buttonLines[b] = number;
        }
    }
    OneEach(options.keys, defaults.keys, keyLines, KEY_FIELDS, &problems);
    OneEach(options.buttons, defaults.buttons, buttonLines, BUTTON_FIELDS, &problems);
    *problem = problems.Line();
    return options;
}

void OptionsStartWindow(int choice) { StartWindow = choice < 0 ? -1 : choice != 0 ? 1 : 0; }

bool PortStartFullscreen() { return StartWindow < 0 ? Now.fullscreen : StartWindow == 1; }

void OptionsToggleFullscreen() {
    // Taken from what the device shows, not from the file: the desktop may have switched it meanwhile.
    const bool fullscreen = !DevFullscreen();
    DevToggleFullscreen();
    Options options = Now;
    options.fullscreen = fullscreen;
    OptionsChange(options);
}

void OptionsToggleScaling() {
    Options options = Now;
    options.wholeScale = !options.wholeScale;
    OptionsChange(options);
}

std::string OptionsKeyName(RawKey key) {
    if (key >= RAW_A && key <= RAW_Z) return std::string(1, char('A' + (key - RAW_A)));
    if (key >= RAW_0 && key <= RAW_9) return std::string(1, char('0' + (key - RAW_0)));
    if (key >= RAW_F1 && key <= RAW_F12) return std::string(1, 'F').append(std::to_string(key - RAW_F1 + 1));
    for (const KeyName& known : KEY_NAMES) {
        if (known.key == key) return known.name;
    }
    return "";
}

RawKey OptionsKeyNamed(const std::string& name) {
    if (SameName(name, "Enter")) return RAW_ENTER;  // as most keyboards label it
    for (int key = RAW_NONE + 1; key < RAW_KEY_COUNT; ++key) {
        if (SameName(name, OptionsKeyName(RawKey(key)))) return RawKey(key);
    }
    return RAW_NONE;
}

std::string OptionsButtonName(uint32_t button) {
    for (const ButtonName& known : BUTTON_NAMES) {
        if (known.button == button) return known.name;
    }
    return "";
}

uint32_t OptionsButtonNamed(const std::string& name) {
    for (const ButtonName& known : BUTTON_NAMES) {
        if (SameName(name, known.name)) return known.button;
    }
    return 0;
}

bool OptionsKeyChoosable(RawKey key) {
    return key > RAW_NONE && key < RAW_KEY_COUNT && key != RAW_ESCAPE && !(key >= RAW_F1 && key <= RAW_F12);
}

bool OptionsButtonChoosable(uint32_t button) {
    const uint32_t kept = PAD_GUIDE | PAD_DPAD_UP | PAD_DPAD_DOWN | PAD_DPAD_LEFT | PAD_DPAD_RIGHT;
    return !OptionsButtonName(button).empty() && (button & kept) == 0;
}

const char* OptionsKeyField(OptionKey key) { return KEY_FIELDS[key]; }

const char* OptionsButtonField(OptionButton button) { return BUTTON_FIELDS[button]; }
