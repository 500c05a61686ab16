// velmora --replay FILE: the game in its real window, with its sounds, at its own speed, playing a
// recording (the flight recorder's file or any replay script) instead of the player's keys.
//
// The script is read with the replay tool's own reader, and it is fed exactly as the replay tool feeds
// it: frame k's held keys and joystick answer the game's questions during frame k, and the key-downs
// that stand before frame k + 1 are posted when frame k has been shown. The clock's first reading (the
// game's random seed) is the script's clock; later readings run on from it in real time, so the pacer
// keeps the game's speed. The keyboard does not steer: Escape still ends the game and Space pauses the
// playback (the game stands still as when its window is in the background); every other key is dropped.
//
// The game runs in a copy of the data folder made in the temporary folder and removed at the end, so
// nothing of the player's (the record, Setting.ini, user_data/) is touched; only F12's screenshots are
// brought back. Where the recording says
// what the record file held when it was made, the copy holds that; and where it says which picture a
// frame showed, the playback checks it and stops at the first frame that differs, since what follows
// would no longer be the recorded run.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>
#include "platform/port/screen_hash.h"
#include "platform/port/script.h"
#include "platform/sdl/sdl_device.h"

namespace {

namespace fs = std::filesystem;

struct Playback {
    bool on = false;
    std::string name;  // the script's path as given
    ReplayScript script;
    fs::path home;  // the data folder the copy was made from
    fs::path copy;  // the copy; empty until made
    bool clockSet = false;
    uint32_t clockOffset = 0;  // added to every real reading
    uint64_t frame = 1;        // the frame being played (frames count from 1)
    size_t nextPress = 0;      // the first press not yet posted
    size_t nextCheck = 0;      // the first check not yet made
    size_t checked = 0;        // checks that matched
    bool asked = false;        // the game read the keys or the joystick in this frame
    bool ended = false;        // the script was played to its end and the game told to close
    uint64_t differsAt = 0;    // the frame whose picture differed from the recording, 0 if none
    bool focused = true;       // the window has the keyboard (it is activated when made)
    bool paused = false;       // Space paused the playback
};

Playback Play;

// Posts the key-downs that stand before frame `frame`.
void PostPresses(uint64_t frame) {
    const std::vector<ScriptPress>& presses = Play.script.presses;
    while (Play.nextPress < presses.size() && presses[Play.nextPress].beforeFrame <= frame) {
        WinPostMessage(MSG_KEYDOWN, presses[Play.nextPress].key, 0);
        ++Play.nextPress;
    }
}

// Compares the shown picture with what the recording says frame `frame` showed; false at a difference.
bool Matches(uint64_t frame) {
    const std::vector<ScriptCheck>& checks = Play.script.checks;
    while (Play.nextCheck < checks.size() && checks[Play.nextCheck].frame < frame) {
        ++Play.nextCheck;  // checks out of order are passed over
    }
    bool same = true;
    while (Play.nextCheck < checks.size() && checks[Play.nextCheck].frame == frame) {
        std::vector<uint8_t> pixels;
        int width = 0;
        int height = 0;
        PalEntry palette[256];
        const ScriptCheck& check = checks[Play.nextCheck++];
        if (!SdlShownPicture(&pixels, &width, &height, palette) || width != SCREEN_WIDTH || height != SCREEN_HEIGHT ||
            ScreenHash(pixels.data()) != check.screen || PaletteHash(palette) != check.palette) {
            same = false;
        } else {
            ++Play.checked;
        }
    }
    return same;
}

// The bytes to put in the copy's Record.dat, as the recording noted them, or the player's own file.
bool CopyRecord(const fs::path& from, const fs::path& to, std::error_code& error) {
    if (!Play.script.hasStartRecord) {
        if (fs::exists(from, error)) {
            fs::copy_file(from, to, error);
        }
        return !error;
    }
    if (!Play.script.startRecordExists) {
        return true;
    }
    std::ofstream out(to, std::ios::binary);
    out.write(Play.script.startRecord.data(), std::streamsize(Play.script.startRecord.size()));
    out.close();
    if (!out) {
        error = std::make_error_code(std::errc::io_error);
    }
    return !error;
}

// F12's screenshots taken while watching are the player's: they go where F12 keeps them in the data
// folder (user_data/screenshots/, or screenshots/ without user_data/), never over another file.
void KeepScreenshots() {
    std::error_code error;
    for (const char* folder : {"user_data/screenshots", "screenshots"}) {
        const fs::path from = Play.copy / folder;
        if (!fs::is_directory(from, error)) {
            continue;
        }
        const fs::path to = fs::is_directory(Play.home / "user_data", error) ? Play.home / "user_data" / "screenshots"
                                                                             : Play.home / "screenshots";
        fs::create_directories(to, error);
        for (const fs::directory_entry& shot : fs::directory_iterator(from, error)) {
            if (!fs::exists(to / shot.path().filename(), error)) {
                fs::copy_file(shot.path(), to / shot.path().filename(), error);
            }
        }
    }
}

void RemoveCopy() {
    if (Play.copy.empty()) {
        return;
    }
    std::error_code error;
    KeepScreenshots();
    fs::current_path(Play.home, error);
    fs::remove_all(Play.copy, error);
    Play.copy.clear();
}

}  // namespace

bool SdlPlaybackLoad(const char* path, std::string* problem) {
    Play = Playback{};
    std::string error;
    if (!LoadScript(path, &Play.script, &error)) {
        *problem = "cannot play " + std::string(path) + ": " + error;
        return false;
    }
    if (Play.script.totalFrames == 0) {
        *problem = "cannot play " + std::string(path) + ": it holds no frames";
        return false;
    }
    Play.name = path;
    return true;
}

bool SdlPlaybackBegin(std::string* problem) {
    std::error_code error;
    Play.home = fs::current_path(error);
    // A folder of our own under the system's temporary folder: a name nobody has taken yet (making a
    // folder that exists already fails without harm, so the first free name is ours alone).
    const fs::path temp = fs::temp_directory_path(error);
    std::random_device pick;
    bool made = false;
    for (int attempt = 0; !error && !made && attempt < 100; ++attempt) {
        Play.copy = temp / ("velmora-replay-" + std::to_string(pick()));
        made = fs::create_directory(Play.copy, error);
    }
    if (!made) {
        Play.copy.clear();  // not ours: never to be removed
        *problem = "Velmora could not play the recording: no temporary folder for a copy of its data (" +
                   (error ? error.message() : std::string("every name tried was taken")) + ").";
        return false;
    }
    for (const char* part : {"bmp", "wave", "data", "icon", "Setting.ini"}) {
        if (fs::exists(Play.home / part, error)) {
            fs::copy(Play.home / part, Play.copy / part, fs::copy_options::recursive, error);
        }
        if (error) {
            break;
        }
    }
    if (!error) {
        fs::create_directory(Play.copy / "user_data", error);
    }
    if (!error) {
        CopyRecord(Play.home / "user_data" / "Record.dat", Play.copy / "user_data" / "Record.dat", error);
    }
    if (!error) {
        fs::current_path(Play.copy, error);
    }
    if (error) {
        *problem = "Velmora could not play the recording: cannot copy its data to " + Play.copy.string() + " (" +
                   error.message() + ").";
        RemoveCopy();
        return false;
    }
    Play.on = true;
    PostPresses(1);
    return true;
}

int SdlPlaybackEnd(int status, std::string* problem) {
    if (!Play.on) {
        return status;
    }
    Play.on = false;
    RemoveCopy();
    const uint64_t total = Play.script.totalFrames;
    if (Play.differsAt != 0) {
        *problem = "The replay of " + Play.name + " left the recorded run at frame " + std::to_string(Play.differsAt) +
                   (Play.differsAt == 1 ? ", the first" : "") +
                   ": the game showed another picture there than when it was recorded (other game data, "
                   "another version of the game or another record). It was stopped there.";
        return status == 0 ? 1 : status;
    }
    if (status == 0) {
        std::string checks =
            Play.checked > 0 ? " (" + std::to_string(Play.checked) + " recorded pictures checked, all the same)" : "";
        if (Play.ended) {
            std::printf("velmora: the replay of %s ended after frame %llu%s.\n", Play.name.c_str(),
                        static_cast<unsigned long long>(total), checks.c_str());
        } else {
            std::printf("velmora: the replay of %s was closed at frame %llu of %llu%s.\n", Play.name.c_str(),
                        static_cast<unsigned long long>(Play.frame - 1), static_cast<unsigned long long>(total),
                        checks.c_str());
        }
    }
    return status;
}

bool SdlPlaying() { return Play.on; }

uint32_t SdlPlaybackClock(uint32_t now) {
    if (!Play.on) {
        return now;
    }
    if (!Play.clockSet) {
        Play.clockSet = true;
        Play.clockOffset = (Play.script.hasClock ? Play.script.clock : 0) - now;
    }
    return now + Play.clockOffset;
}

bool SdlPlaybackKey(KeyCode key) {
    Play.asked = true;
    const ScriptInput input = ScriptInputAt(Play.script, Play.ended ? 0 : Play.frame);
    for (const ScriptHeldKey& held : ScriptHeldKeys) {
        if (held.key == key) {
            return (input.keys & held.bit) != 0;
        }
    }
    return false;
}

bool SdlPlaybackJoystick(int index, JoyReading* out) {
    Play.asked = true;
    const ScriptInput input = ScriptInputAt(Play.script, Play.ended ? 0 : Play.frame);
    if (index != 0 || !input.joystick) {
        return false;
    }
    *out = input.joy;
    return true;
}

bool SdlPlaybackTakesKey(KeyCode key, bool repeat) {
    if (!Play.on || key == KEY_ESCAPE) {
        return false;
    }
    if (key == KEY_SPACE && !repeat) {
        Play.paused = !Play.paused;
        WinPostMessage(MSG_ACTIVATEAPP, KEY_NONE, Play.focused && !Play.paused ? 1 : 0);
    }
    return true;
}

bool SdlPlaybackActive(bool focused) {
    Play.focused = focused;
    return focused && !(Play.on && Play.paused);
}

void SdlPlaybackFrameEnd() {
    // A picture shown again only to repaint the window is not a frame: the game read no input for it.
    if (!Play.on || !Play.asked || Play.ended) {
        return;
    }
    Play.asked = false;
    // The frame ends as its picture starts to be shown: the window still shows the frame before.
    const uint64_t shown = Play.frame++;
    if (shown > 1 && !Matches(shown - 1)) {
        Play.differsAt = shown - 1;
        Play.ended = true;
        WinPostMessage(MSG_KEYDOWN, KEY_ESCAPE, 0);
        return;
    }
    PostPresses(Play.frame);
    if (shown >= Play.script.totalFrames) {
        // Played to its end: the window is closed as the replay tool closes it, with Escape.
        Play.ended = true;
        WinPostMessage(MSG_KEYDOWN, KEY_ESCAPE, 0);
    }
}
