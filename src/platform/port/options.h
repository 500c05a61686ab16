// The player's options, the port's own settings for every device: the master volume, full screen or a
// window, the scaling, the brightness of what the window shows, and the keys and pad buttons. Kept in
// user_data/options.ini (in the browser, in its store like the record), one `name = value` a line, so
// that tools and players can write it by hand; Setting.ini keeps the game's one value. Read when the
// window is about to open (the core tells the layer); written at each change, only where user_data/
// exists (it is never made).
#pragma once
#include <cstdint>
#include <string>

#include "platform/input.h"
#include "platform/port/port.h"

// The game's keys the player may choose, in the order the file and the screen list them.
enum OptionKey : int32_t {
    OPTION_UP,
    OPTION_DOWN,
    OPTION_LEFT,
    OPTION_RIGHT,
    OPTION_A,
    OPTION_B,
    OPTION_PAUSE,
    OPTION_KEYS
};
// The pad's buttons the player may choose.
enum OptionButton : int32_t { OPTION_PAD_A, OPTION_PAD_B, OPTION_PAD_PAUSE, OPTION_PAD_OPTIONS, OPTION_BUTTONS };

constexpr int OPTION_VOLUME_STEP = 10;
constexpr int OPTION_BRIGHTNESS_MOST = 2;

struct Options {
    int volume;                        // 0..100 per cent
    bool fullscreen;                   // window = fullscreen | window
    bool wholeScale;                   // scaling = whole | fill
    int brightness;                    // 0 (off), 1, 2
    RawKey keys[OPTION_KEYS];          // each a different key, none of Escape and the function keys
    uint32_t buttons[OPTION_BUTTONS];  // each a different PAD_* bit, none of the d-pad and the guide button
};

// Full volume, full screen, filling at 4:3, no lift; arrows, Z, X, Space; south, east, Start, Back.
Options OptionsDefault();

// The options in use. OptionsChange takes new ones: they apply at once (bindings, volume, scaling,
// brightness). OptionsKeep writes them to the file where user_data/ exists, when they changed since
// (a failure said on standard error; the options then last for the run): the layer's key path calls it
// at the end of every key-down and pad press, never from a screen's key function, which is reached
// through a pointer (in the browser a file's write waits for its store, and such a wait cannot pass a
// call through a pointer). OptionsReset goes back to the defaults without touching a file (PortReset).
const Options& OptionsNow();
void OptionsChange(const Options& options);
void OptionsKeep();
void OptionsReset();

// The core, as the window is about to open: reads the file (or, where there is none yet, F10's older
// user_data/scaling.txt, once, into a new file). A missing file gives the defaults; a damaged,
// hand-edited or hostile one (not a plain file, too big, not text, unknown names, bad values, a key or
// button taken twice) gives the defaults for what cannot be used and one line on standard error naming
// the first such line; the next change writes a clean file.
void OptionsLoad();

// The file's text for the options, every name with its value; and the options a text gives, starting
// from the defaults. *problem is empty when every line was understood, else the one line to say.
std::string OptionsText(const Options& options);
Options OptionsParse(const std::string& text, std::string* problem);

// --window and --fullscreen, for one start: full screen or not whatever the file says, without
// changing it. `choice` -1 takes the file's again.
void OptionsStartWindow(int choice);
// Whether the window opens in full screen (asked by the device as it makes the window).
bool OptionsStartFullscreen();

// Switching full screen (F11, Alt+Enter, the Display page) and the scaling (F10, the Display page):
// done at once, and kept at the next OptionsKeep.
void OptionsToggleFullscreen();
void OptionsToggleScaling();

// Names as the file spells them: keys as SDL names them ("Up", "Space", "Z", "Left Shift"), pad
// buttons as SDL names a game controller's ("a", "start", "leftshoulder"). Empty, or RAW_NONE and 0,
// for what has no name; names are read in any case.
std::string OptionsKeyName(RawKey key);
RawKey OptionsKeyNamed(const std::string& name);
std::string OptionsButtonName(uint32_t button);
uint32_t OptionsButtonNamed(const std::string& name);
// Whether the player may give the key or button to one of the game's (Escape and the function keys
// stay the layer's; the d-pad walks and the guide button is the system's).
bool OptionsKeyChoosable(RawKey key);
bool OptionsButtonChoosable(uint32_t button);

// The file's name of each key and button.
const char* OptionsKeyField(OptionKey key);
const char* OptionsButtonField(OptionButton button);
