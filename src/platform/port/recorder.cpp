// The flight recorder: every run keeps what the devices answered the game, frame by frame, in
// user_data/last-run.replay, written as a velmora-replay script, so that the run can be replayed exactly.
//
// What is kept: the clock's first reading (the game's random seed) as the `clock` line; per frame, the
// held keys the game asked about and found down and the joystick reading it got; between frames, the
// key-downs handed to the game (`press` lines). Equal frames in a row share one line. Comments say which
// record file the run began with and which picture frame 1 and every 64th frame showed (the trace's
// hashes), so that a replay can be checked against the run. Where a frame ends is the layer's one rule
// (frames.cpp), the same for the playback and the replay tool.
//
// The file is made new beside its place and put there once its first lines are on the disk, never
// writing through a link or over a file the player may not write (the record's rules, host.h), and then
// grows by whole lines, written out every few seconds, so a crash or a kill keeps nearly all of the run.
// Each run writes a file of its own: a second game started on the same folder puts its file in the
// place, and the first goes on writing one that no longer has the name (host.h, HostSafePlace), so the
// file is never written by two games at once and holds the run started last. It stays below a size limit: past it the recording stops, a comment says after which frame,
// and the replay then ends there. A replay must start from the beginning (the seed), so the beginning
// of a long run is what is kept.
#include "platform/port/recorder.h"
#include <cstdio>
#include <string>
#include <vector>
#include "platform/debug.h"
#include "platform/device.h"
#include "platform/host/host.h"
#include "platform/port/fnv.h"
#include "platform/port/port_internal.h"
#include "platform/port/screen_hash.h"
#include "platform/port/script.h"

namespace {

constexpr const char* PATH = "user_data/last-run.replay";
// Many hours of play: a key held down sends about 30 key-downs a second, some 20 bytes each.
constexpr size_t LIMIT_BYTES = 16u << 20;
// Room kept below the limit for the closing comments.
constexpr size_t CLOSING_ROOM = 512;
// Written out about every three seconds of play.
constexpr uint64_t FLUSH_FRAMES = 256;
// The picture of frame 1 and of every so many frames after it is noted, so a replay can be checked
// against the run (velmora --replay stops where they differ).
constexpr uint64_t CHECK_FRAMES = 64;
// The most frames one script line may count.
constexpr uint64_t MOST_LINE_FRAMES = 1000000000ull;

struct FrameInput {
    uint32_t keys = 0;  // the script's SCRIPT_KEY_* bits of the held keys reported down
    bool joystick = false;
    JoyReading joy{};
};

bool Same(const FrameInput& a, const FrameInput& b) {
    return a.keys == b.keys && a.joystick == b.joystick &&
           (!a.joystick || (a.joy.x == b.joy.x && a.joy.y == b.joy.y && a.joy.buttons == b.joy.buttons));
}

struct Recorder {
    HostSafeFile file;  // open while recording
    bool full = false;  // the size limit was reached: nothing more is added
    bool clockSeen = false;
    std::string pending;  // lines not yet written out
    size_t written = 0;   // bytes in the file
    FrameInput current;   // this frame's answers so far
    FrameInput run;       // the frames counted but not yet written
    uint64_t runLength = 0;
    uint64_t frames = 0;  // frames of the run so far
    uint64_t kept = 0;    // frames the written lines cover
    uint64_t sinceFlush = 0;
};

Recorder Rec;
bool Enabled = false;  // the program's entry asks for a recording; tests and the replay tool do not

bool Recording() { return Rec.file.open; }

void Flush() {
    if (!Recording() || Rec.pending.empty()) {
        return;
    }
    const bool ok = HostSafeWrite(&Rec.file, reinterpret_cast<const uint8_t*>(Rec.pending.data()), Rec.pending.size());
    Rec.written += Rec.pending.size();
    Rec.pending.clear();
    Rec.sinceFlush = 0;
    if (!ok) {
        DebugOut((std::string("flight recorder: cannot write ") + PATH + ": " + HostLastError()).c_str());
        HostSafeAbort(&Rec.file);
        return;
    }
    // A device that keeps the player's files elsewhere too (the browser's store) keeps what is written.
    if (Rec.file.placed) {
        DevFileReplaced(PATH);
    }
}

// Adds a line unless the limit is reached; the first line that does not fit stops the recording.
bool Add(const std::string& line) {
    if (!Recording() || Rec.full) {
        return false;
    }
    if (Rec.written + Rec.pending.size() + line.size() + CLOSING_ROOM > LIMIT_BYTES) {
        Rec.full = true;
        Rec.pending += "# The recording stops after frame " + std::to_string(Rec.kept) +
                       ": the file reached its size limit. A replay ends there.\n";
        return false;
    }
    Rec.pending += line;
    return true;
}

// Writes the counted frames as one line: "N [keys] [joy=X,Y,B]".
void CloseRun() {
    if (Rec.runLength == 0) {
        return;
    }
    std::string line = std::to_string(Rec.runLength);
    for (const ScriptHeldKey& held : ScriptHeldKeys) {
        if ((Rec.run.keys & held.bit) != 0) {
            line += ' ';
            line += held.name;
        }
    }
    if (Rec.run.joystick) {
        line += " joy=" + std::to_string(Rec.run.joy.x) + "," + std::to_string(Rec.run.joy.y) + "," +
                std::to_string(Rec.run.joy.buttons);
    }
    line += '\n';
    if (Add(line)) {
        Rec.kept += Rec.runLength;
    }
    Rec.runLength = 0;
}

// "# frame N shows screen S palette P", with the hashes of the trace's `screen` and `palette` fields.
void NoteShownPicture(uint64_t frame) {
    uint8_t screen[SCREEN_WIDTH * SCREEN_HEIGHT];
    PalEntry palette[256];
    if (!ShownScreen(screen, palette)) {
        return;
    }
    CloseRun();
    Add("# frame " + std::to_string(frame) + " shows screen " + HashHex(ScreenHash(screen)) + " palette " +
        HashHex(PaletteHash(palette)) + "\n");
}

// "# Record.dat at the start: HEX" (or "none"): the record the run began with, which the title shows.
void NoteRecord() {
    // Far more than a record's 4 bytes: a longer file is not a record.
    constexpr size_t MOST_BYTES = 16;
    std::vector<uint8_t> bytes;
    std::string why;
    const HostOpenResult read = HostReadFile("user_data/Record.dat", MOST_BYTES, &bytes, &why);
    if (read == HOST_OPEN_MISSING) {
        Add("# Record.dat at the start: none\n");
        return;
    }
    if (read != HOST_OPEN_OK) {
        return;  // unreadable, not a plain file or longer than any record: a replay uses the player's own
    }
    std::string hex;
    char digits[3];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        hex += digits;
    }
    Add("# Record.dat at the start: " + hex + "\n");
}

}  // namespace

void RecorderEnable(bool on) { Enabled = on; }

void RecorderStart() {
    RecorderStop();
    Rec = Recorder{};
    // Only a data folder has user_data/; anywhere else the game runs unrecorded.
    if (!Enabled || !UserDataExists()) {
        return;
    }
    std::string why;
    if (!HostSafeBegin(PATH, &Rec.file, &why)) {
        DebugOut((std::string("flight recorder: cannot create ") + PATH + ": " + why).c_str());
        return;
    }
    Add("# Velmora flight recorder: the last run of the game, started " + LocalTimeText("%Y-%m-%d %H:%M:%S", "?") +
        ".\n"
        "# Replay it on a copy of the data folder as it was when the run started:\n"
        "#   velmora-replay --data COPY --input last-run.replay --trace trace.jsonl\n"
        "# \"N keys joy=X,Y,B\": what the keyboard and the joystick answered for N frames;\n"
        "# \"press KEY\": a key-down before the next frame; \"clock MS\": the clock's first reading.\n"
        "# \"frame N shows\": hashes of the picture frame N showed, as the replay's trace writes them.\n");
    NoteRecord();
    // The first lines are written to the new file beside the old one, which then gives its place.
    Flush();
    if (Recording() && !HostSafePlace(&Rec.file, &why)) {
        DebugOut((std::string("flight recorder: cannot put ") + PATH + " in place: " + why).c_str());
    }
    if (Recording()) {
        DevFileReplaced(PATH);
    }
}

void RecorderStop() {
    if (!Recording()) {
        return;
    }
    CloseRun();
    // The closing lines always fit: room was kept for them.
    Rec.pending += "# The run ended after frame " + std::to_string(Rec.frames) + ".\n";
    Flush();
    std::string why;
    if (Recording() && !HostSafeCommit(&Rec.file, &why)) {
        DebugOut((std::string("flight recorder: cannot write ") + PATH + ": " + why).c_str());
    }
}

void RecorderClock(uint32_t now) {
    if (!Recording() || Rec.clockSeen) {
        return;
    }
    Rec.clockSeen = true;
    Add("clock " + std::to_string(now) + "\n");
}

void RecorderKey(KeyCode key, bool down) {
    const ScriptHeldKey* held = nullptr;
    for (const ScriptHeldKey& known : ScriptHeldKeys) {
        if (known.key == key) {
            held = &known;
        }
    }
    if (!Recording() || held == nullptr) {
        return;
    }
    if (down) {
        Rec.current.keys |= held->bit;
    }
}

void RecorderJoystick(bool present, const JoyReading& reading) {
    if (!Recording()) {
        return;
    }
    Rec.current.joystick = present;
    Rec.current.joy = present ? reading : JoyReading{};
}

void RecorderPress(KeyCode key) {
    const char* name = ScriptKeyName(key);
    if (!Recording() || name == nullptr) {
        return;
    }
    CloseRun();
    Add(std::string("press ") + name + "\n");
}

void RecorderFrameEnd() {
    if (!Recording()) {
        return;
    }
    ++Rec.frames;
    if (Rec.runLength > 0 && Rec.runLength < MOST_LINE_FRAMES && Same(Rec.run, Rec.current)) {
        ++Rec.runLength;
    } else {
        CloseRun();
        Rec.run = Rec.current;
        Rec.runLength = 1;
    }
    Rec.current = FrameInput{};
    // A frame ends as its picture starts to be shown: the window still shows the frame before.
    const uint64_t before = Rec.frames - 1;
    if (before == 1 || (before > 0 && before % CHECK_FRAMES == 0)) {
        NoteShownPicture(before);
    }
    if (++Rec.sinceFlush >= FLUSH_FRAMES) {
        Flush();
    }
}

uint64_t RecorderFrames() { return Rec.frames; }

void RecorderNote(const std::string& text) {
    if (!Recording()) {
        return;
    }
    CloseRun();
    Add("# " + text + "\n");
}
