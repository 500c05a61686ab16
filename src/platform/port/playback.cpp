// The replay engine: the game fed from a replay script (script.h) instead of the player's keys, the one
// way every player of a script feeds it: velmora-replay on the memory device, and velmora --replay in
// the real window, with its sounds, at its own speed.
//
// Frame k's held keys and joystick answer the game's questions during frame k, and the key-downs that
// stand before frame k + 1 are posted when frame k has been shown (where a frame ends is the layer's one
// rule, frames.cpp). Where the settings ask, the clock's first reading (the game's random seed) is the
// script's clock and later readings run on from it in real time, so the pacer keeps the game's speed;
// the window is closed with Escape after the last frame, as the replay tool closes it; and the pictures
// the recording noted are checked, the playback stopping at the first frame that differs, since what
// follows would no longer be the recorded run. The keyboard does not steer: Escape still ends the game
// and Space pauses the playback (the game stands still as when its window is in the background); every
// other key is dropped.
//
// velmora --replay FILE (the Watch* session) plays the recording in a copy of the data folder made in
// the temporary folder and removed at the end, so nothing of the player's (the record, Setting.ini,
// user_data/) is touched; only F12's screenshots are brought back. Where the recording says what the
// record file held when it was made, the copy holds that.
#include "platform/port/playback.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>
#include "platform/port/port_internal.h"
#include "platform/port/screen_hash.h"
#include "platform/port/script.h"
#include "platform/window.h"

namespace {

namespace fs = std::filesystem;

struct Playback {
    bool on = false;
    ReplayScript script;
    PlaybackSettings settings;
    bool clockSet = false;
    uint32_t clockOffset = 0;  // added to every real reading
    uint64_t frame = 1;        // the frame being played (frames count from 1)
    size_t nextPress = 0;      // the first press not yet posted
    size_t nextCheck = 0;      // the first check not yet made
    size_t checked = 0;        // checks that matched
    bool ended = false;        // the script was played to its end (or left) and the game told to close
    uint64_t differsAt = 0;    // the frame whose picture differed from the recording, 0 if none
    bool paused = false;       // Space paused the playback
};

// velmora --replay's session around the engine.
struct Watch {
    bool on = false;
    std::string name;  // the script's path as given
    ReplayScript script;
    fs::path home;  // the data folder the copy was made from
    fs::path copy;  // the copy; empty until made
};

Playback Play;
Watch Session;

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
        uint8_t screen[SCREEN_WIDTH * SCREEN_HEIGHT];
        PalEntry palette[256];
        const ScriptCheck& check = checks[Play.nextCheck++];
        if (!ShownScreen(screen, palette) || ScreenHash(screen) != check.screen ||
            PaletteHash(palette) != check.palette) {
            same = false;
        } else {
            ++Play.checked;
        }
    }
    return same;
}

// The bytes to put in the copy's Record.dat, as the recording noted them, or the player's own file.
bool CopyRecord(const fs::path& from, const fs::path& to, std::error_code& error) {
    if (!Session.script.hasStartRecord) {
        if (fs::exists(from, error)) {
            fs::copy_file(from, to, error);
        }
        return !error;
    }
    if (!Session.script.startRecordExists) {
        return true;
    }
    std::ofstream out(to, std::ios::binary);
    out.write(Session.script.startRecord.data(), std::streamsize(Session.script.startRecord.size()));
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
        const fs::path from = Session.copy / folder;
        if (!fs::is_directory(from, error)) {
            continue;
        }
        const fs::path to = fs::is_directory(Session.home / "user_data", error)
                                ? Session.home / "user_data" / "screenshots"
                                : Session.home / "screenshots";
        fs::create_directories(to, error);
        for (const fs::directory_entry& shot : fs::directory_iterator(from, error)) {
            if (!fs::exists(to / shot.path().filename(), error)) {
                fs::copy_file(shot.path(), to / shot.path().filename(), error);
            }
        }
    }
}

void RemoveCopy() {
    if (Session.copy.empty()) {
        return;
    }
    std::error_code error;
    KeepScreenshots();
    fs::current_path(Session.home, error);
    fs::remove_all(Session.copy, error);
    Session.copy.clear();
}

}  // namespace

void PlaybackStart(const ReplayScript& script, const PlaybackSettings& settings) {
    Play = Playback{};
    Play.script = script;
    Play.settings = settings;
    Play.on = true;
    PostPresses(1);
}

void PlaybackStop() { Play = Playback{}; }

bool Playing() { return Play.on; }

PlaybackOutcome PlaybackResult() {
    return PlaybackOutcome{Play.frame - 1, Play.script.totalFrames, Play.ended, Play.differsAt, Play.checked};
}

uint32_t PlaybackClock(uint32_t now) {
    if (!Play.on || !Play.settings.seedClock) {
        return now;
    }
    if (!Play.clockSet) {
        Play.clockSet = true;
        Play.clockOffset = (Play.script.hasClock ? Play.script.clock : 0) - now;
    }
    return now + Play.clockOffset;
}

bool PlaybackKey(KeyCode key) {
    const ScriptInput input = ScriptInputAt(Play.script, Play.ended ? 0 : Play.frame);
    for (const ScriptHeldKey& held : ScriptHeldKeys) {
        if (held.key == key) {
            return (input.keys & held.bit) != 0;
        }
    }
    return false;
}

bool PlaybackJoystick(int index, JoyReading* out) {
    const ScriptInput input = ScriptInputAt(Play.script, Play.ended ? 0 : Play.frame);
    if (index != 0 || !input.joystick) {
        return false;
    }
    *out = input.joy;
    return true;
}

bool PlaybackTakesKey(KeyCode key, bool repeat) {
    if (!Play.on || key == KEY_ESCAPE) {
        return false;
    }
    if (key == KEY_SPACE && !repeat) {
        Play.paused = !Play.paused;
        ActivityPause(Play.paused);
    }
    return true;
}

void PlaybackFrameEnd() {
    if (!Play.on || Play.ended) {
        return;
    }
    // The frame ends as its picture starts to be shown: the window still shows the frame before.
    const uint64_t shown = Play.frame++;
    if (Play.settings.checkPictures && shown > 1 && !Matches(shown - 1)) {
        Play.differsAt = shown - 1;
        Play.ended = true;
        WinPostMessage(MSG_KEYDOWN, KEY_ESCAPE, 0);
        return;
    }
    PostPresses(Play.frame);
    if (Play.settings.closeAtEnd && shown >= Play.script.totalFrames) {
        // Played to its end: the window is closed as the replay tool closes it, with Escape.
        Play.ended = true;
        WinPostMessage(MSG_KEYDOWN, KEY_ESCAPE, 0);
    }
}

bool WatchLoad(const char* path, std::string* problem) {
    Session = Watch{};
    std::string error;
    if (!LoadScript(path, &Session.script, &error)) {
        *problem = "cannot play " + std::string(path) + ": " + error;
        return false;
    }
    if (Session.script.totalFrames == 0) {
        *problem = "cannot play " + std::string(path) + ": it holds no frames";
        return false;
    }
    Session.name = path;
    return true;
}

bool WatchBegin(std::string* problem) {
    std::error_code error;
    Session.home = fs::current_path(error);
    // A folder of our own under the system's temporary folder: a name nobody has taken yet (making a
    // folder that exists already fails without harm, so the first free name is ours alone).
    const fs::path temp = fs::temp_directory_path(error);
    std::random_device pick;
    bool made = false;
    for (int attempt = 0; !error && !made && attempt < 100; ++attempt) {
        Session.copy = temp / ("velmora-replay-" + std::to_string(pick()));
        made = fs::create_directory(Session.copy, error);
    }
    if (!made) {
        Session.copy.clear();  // not ours: never to be removed
        *problem = "Velmora could not play the recording: no temporary folder for a copy of its data (" +
                   (error ? error.message() : std::string("every name tried was taken")) + ").";
        return false;
    }
    for (const char* part : {"bmp", "wave", "data", "icon", "Setting.ini"}) {
        if (fs::exists(Session.home / part, error)) {
            fs::copy(Session.home / part, Session.copy / part, fs::copy_options::recursive, error);
        }
        if (error) {
            break;
        }
    }
    if (!error) {
        fs::create_directory(Session.copy / "user_data", error);
    }
    if (!error) {
        CopyRecord(Session.home / "user_data" / "Record.dat", Session.copy / "user_data" / "Record.dat", error);
    }
    if (!error) {
        fs::current_path(Session.copy, error);
    }
    if (error) {
        *problem = "Velmora could not play the recording: cannot copy its data to " + Session.copy.string() + " (" +
                   error.message() + ").";
        RemoveCopy();
        return false;
    }
    Session.on = true;
    PlaybackStart(Session.script, PlaybackSettings{true, true, true});
    return true;
}

int WatchEnd(int status, std::string* problem) {
    if (!Session.on) {
        return status;
    }
    Session.on = false;
    const PlaybackOutcome outcome = PlaybackResult();
    PlaybackStop();
    RemoveCopy();
    const uint64_t total = outcome.totalFrames;
    if (outcome.differsAt != 0) {
        *problem = "The replay of " + Session.name + " left the recorded run at frame " +
                   std::to_string(outcome.differsAt) + (outcome.differsAt == 1 ? ", the first" : "") +
                   ": the game showed another picture there than when it was recorded (other game data, "
                   "another version of the game or another record). It was stopped there.";
        return status == 0 ? 1 : status;
    }
    if (status == 0) {
        std::string checks = outcome.checked > 0
                                 ? " (" + std::to_string(outcome.checked) + " recorded pictures checked, all the same)"
                                 : "";
        if (outcome.ended) {
            std::printf("velmora: the replay of %s ended after frame %llu%s.\n", Session.name.c_str(),
                        static_cast<unsigned long long>(total), checks.c_str());
        } else {
            std::printf("velmora: the replay of %s was closed at frame %llu of %llu%s.\n", Session.name.c_str(),
                        static_cast<unsigned long long>(outcome.framesPlayed), static_cast<unsigned long long>(total),
                        checks.c_str());
        }
    }
    return status;
}
