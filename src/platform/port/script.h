// The replay script: which keys are held and which key-downs are sent, frame by frame.
//
// One instruction a line; `#` starts a comment, blank lines are ignored.
//   N [KEY ...] [joy=X,Y,B]   the next N frames hold these keys (left right up down z x); with joy= the
//                             first joystick reads X, Y (0..65535) and button bits B, else there is none
//   press KEY                 one key-down (space, escape or a held-key name) queued before the next frame
//   clock MS                  the clock's start value when the command line gives none
// Two kinds of comment, written by the flight recorder, say what the recorded run looked like; a player
// of the script may check them, and everything else ignores them:
//   # frame N shows screen S palette P      the trace's `screen` and `palette` hashes of frame N
//   # Record.dat at the start: HEX|none     the record file's bytes when the run started
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "platform/input.h"
#include "platform/window.h"

// Bits of ScriptSpan::keys.
constexpr uint32_t SCRIPT_KEY_LEFT = 1u << 0;
constexpr uint32_t SCRIPT_KEY_RIGHT = 1u << 1;
constexpr uint32_t SCRIPT_KEY_UP = 1u << 2;
constexpr uint32_t SCRIPT_KEY_DOWN = 1u << 3;
constexpr uint32_t SCRIPT_KEY_Z = 1u << 4;
constexpr uint32_t SCRIPT_KEY_X = 1u << 5;

// The held keys, in bit order, with the device key each bit holds down.
struct ScriptHeldKey {
    uint32_t bit;
    KeyCode key;
    const char* name;
};
extern const ScriptHeldKey ScriptHeldKeys[6];

// The name a `press` line gives `key` (space, escape or a held key's name), or nullptr for a key the
// script cannot name. The flight recorder writes these names and the reader reads them back.
const char* ScriptKeyName(KeyCode key);

// One counted line: frames firstFrame .. firstFrame + count - 1 (frames count from 1).
struct ScriptSpan {
    uint64_t firstFrame;
    uint64_t count;
    uint32_t keys;
    bool joystick;
    JoyReading joy;
};

// One `press`: its key-down is queued before frame `beforeFrame`.
struct ScriptPress {
    uint64_t beforeFrame;
    KeyCode key;
};

// What frame `frame` showed in the recorded run (64-bit FNV-1a, as the trace's fields).
struct ScriptCheck {
    uint64_t frame;
    uint64_t screen;
    uint64_t palette;
    size_t line;  // the script's line that noted it (from 1)
};

struct ReplayScript {
    std::vector<ScriptSpan> spans;     // in frame order, without gaps
    std::vector<ScriptPress> presses;  // in the order they stand
    uint64_t totalFrames = 0;          // frames the counted lines cover
    bool hasClock = false;
    uint32_t clock = 0;               // the last `clock` line's value
    std::vector<ScriptCheck> checks;  // in the order they stand (ScriptOrderChecks sorts them)
    bool hasStartRecord = false;      // a `Record.dat at the start` comment was read
    bool startRecordExists = false;   // ... and the file existed then
    std::string startRecord;          // its bytes
};

// What a frame's input is: held keys and the joystick.
struct ScriptInput {
    uint32_t keys;
    bool joystick;
    JoyReading joy;
};

// What a script may hold, far more than hours of play take (the flight recorder stops at 16 MB): the
// file, one line of it, and the counted lines, presses and frame checks together.
constexpr uint64_t SCRIPT_MAX_BYTES = 256ull << 20;
constexpr size_t SCRIPT_MAX_LINE_BYTES = 1 << 16;
constexpr size_t SCRIPT_MAX_INSTRUCTIONS = 1 << 23;

// Reads a whole script. On a bad line answers false with `error` naming the line ("line 3: ...") and
// leaves *out empty; a word the reader does not know is quoted with every unprintable byte as \xHH.
// Nothing is thrown: running out of memory is an error like the others.
bool ParseScript(std::string_view text, ReplayScript* out, std::string* error);
// Reads the script file at `path` in pieces. A missing file, anything but a plain file (a folder, a
// pipe, a device: refused without waiting) and a file past SCRIPT_MAX_BYTES are errors too.
bool LoadScript(const char* path, ReplayScript* out, std::string* error);

// For a player that checks the noted pictures (velmora --replay): puts the checks in frame order,
// whatever order they stand in, so that every one is made. A recording that notes one frame twice, or
// a frame its replay never shows before it ends (0, or the last counted frame and beyond: a frame's
// picture is checked as the next frame ends), is damaged: false with `error` naming the line.
bool ScriptOrderChecks(ReplayScript* script, std::string* error);

// The input of frame `frame` (from 1): the span that covers it, or nothing held past the end.
ScriptInput ScriptInputAt(const ReplayScript& script, uint64_t frame);
