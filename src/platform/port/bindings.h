// The bindings: which raw keys and pad buttons give the game's keys and buttons. The layer answers the
// game's KeyIsDown and JoyRead, and names the key of every key-down message, through this one table, on
// every device. Its defaults are the keys and buttons the game has always had; the player's options
// (options.h) change it with BindingsSet.
#pragma once
#include <cstdint>

#include "platform/input.h"
#include "platform/port/port.h"

// Raw keys that may give one game key.
constexpr int BINDING_KEYS = 2;

struct Bindings {
    // For each of the game's keys (by KeyCode, KEY_NONE and KEY_OTHER unused), the raw keys that give
    // it, RAW_NONE in the slots not used.
    RawKey keys[KEY_OTHER + 1][BINDING_KEYS];
    // The standard layout's buttons (PAD_* bits) that press the joystick's button 1 (the game's A) and
    // button 2 (its B). A plain joystick's buttons reach the game as the device numbers them.
    uint32_t padButton1;
    uint32_t padButton2;
    // The standard layout's buttons that pause and resume (as Space does) and open the options screen
    // (as F1 does): pressed, not held, so the layer takes them from the pad's presses (PortPadSeen).
    uint32_t padPause;
    uint32_t padOptions;
};

// Arrows, Space and Escape on their keys, Z and X on the keys labelled so; a game controller's south
// button as button 1, its east button as button 2, Start pausing and Back opening the options.
Bindings BindingsDefault();

// The table in use; BindingsSet replaces it (for the rest of the run). PortReset goes back to the
// defaults.
const Bindings& BindingsNow();
void BindingsSet(const Bindings& bindings);

// The game's key that a key-down of `raw` gives, KEY_OTHER when none does.
KeyCode BindingsGameKey(RawKey raw);

// Whether a raw key bound to the game's key is held (DevRawKeyDown).
bool BindingsKeyHeld(KeyCode key);

// The first of the raw keys bound to the game's key; RAW_NONE when none is.
RawKey BindingsRawKey(KeyCode key);

// The game's joystick reading of a pad: a stick near its middle reads the middle itself (a resting
// stick never reads the middle exactly, and the game takes a direction only far beyond it); a game
// controller's d-pad, when pressed, decides its axis over the stick, and its buttons go through the table.
JoyReading BindingsPadReading(const RawPad& pad);
