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
// other key is dropped. (velmora --replay's session around it is watch.cpp.)
#include "platform/port/playback.h"
#include <string>
#include <vector>
#include "platform/port/port_internal.h"
#include "platform/port/screen_hash.h"
#include "platform/port/script.h"
#include "platform/window.h"

namespace {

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
        ++Play.nextCheck;  // a script whose checks are not in order (ScriptOrderChecks puts them so)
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
