// The port layer's boundary with the devices (src/platform/sdl, web, headless). The layer stands between
// the game's platform interface and the device: it answers the game's KeyIsDown, JoyRead, ClockNow and
// ClockWait, takes every shown frame from the platform core (PortPresent, device.h), and hands the device
// raw work only. A device implements the Dev* functions below (besides those of device.h) and tells the
// layer what happened with the Port* functions; it never calls the recorder, the playback or the
// bindings itself. Only devices and the layer's own files include this header.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

// ---- Raw input: the keyboard's keys as the player names them, and pads as the device reads them -----

// Letters go by their label in the player's keyboard layout (the key labelled Z; where the layout has
// no Latin letters, the key in the letter's usual place), every other key by its place.
enum RawKey : int32_t {
    RAW_NONE = 0,
    RAW_ESCAPE,
    RAW_SPACE,
    RAW_ENTER,  // either Enter key
    RAW_TAB,
    RAW_BACKSPACE,
    RAW_LEFT,
    RAW_RIGHT,
    RAW_UP,
    RAW_DOWN,
    RAW_A,  // RAW_A + n: the n-th letter of the alphabet
    RAW_Z = RAW_A + 25,
    RAW_0,  // RAW_0 + n: the digit n of the row above the letters
    RAW_9 = RAW_0 + 9,
    RAW_F1,  // RAW_F1 + n - 1: function key Fn
    RAW_F10 = RAW_F1 + 9,
    RAW_F11,
    RAW_F12,
    RAW_LEFT_SHIFT,
    RAW_RIGHT_SHIFT,
    RAW_LEFT_CTRL,
    RAW_RIGHT_CTRL,
    RAW_LEFT_ALT,
    RAW_RIGHT_ALT,
    RAW_KEY_COUNT
};
constexpr RawKey RAW_X = RawKey(RAW_A + 23);

// Modifiers held with a key-down (PortKeyDown).
constexpr uint32_t RAW_MOD_ALT = 1u << 0;

// A pad's buttons in the standard layout, as bits (the order of the browsers' standard game pad).
constexpr uint32_t PAD_SOUTH = 1u << 0;  // A on most pads
constexpr uint32_t PAD_EAST = 1u << 1;   // B
constexpr uint32_t PAD_WEST = 1u << 2;
constexpr uint32_t PAD_NORTH = 1u << 3;
constexpr uint32_t PAD_LEFT_SHOULDER = 1u << 4;
constexpr uint32_t PAD_RIGHT_SHOULDER = 1u << 5;
constexpr uint32_t PAD_LEFT_TRIGGER = 1u << 6;
constexpr uint32_t PAD_RIGHT_TRIGGER = 1u << 7;
constexpr uint32_t PAD_BACK = 1u << 8;
constexpr uint32_t PAD_START = 1u << 9;
constexpr uint32_t PAD_LEFT_STICK = 1u << 10;
constexpr uint32_t PAD_RIGHT_STICK = 1u << 11;
constexpr uint32_t PAD_DPAD_UP = 1u << 12;
constexpr uint32_t PAD_DPAD_DOWN = 1u << 13;
constexpr uint32_t PAD_DPAD_LEFT = 1u << 14;
constexpr uint32_t PAD_DPAD_RIGHT = 1u << 15;
constexpr uint32_t PAD_GUIDE = 1u << 16;

enum PadLayout : int32_t {
    PAD_PLAIN,     // a joystick of unknown layout: button n at bit n - 1, as the device numbers them
    PAD_STANDARD,  // a game controller: its buttons as the PAD_* bits, the d-pad among them
};

// One pad as the device reads it: the first two axes (the left stick), -32768 (left, up) to 32767, and
// the buttons held.
struct RawPad {
    PadLayout layout;
    int32_t axisX;
    int32_t axisY;
    uint32_t buttons;
};

// ---- The picture: the shown frame in 32-bit colour, and where it goes ------------------------------

struct PortRect {
    int x;
    int y;
    int w;
    int h;
};

// How a device wants its 32-bit pixels: each colour channel's 8 bits at its shift, and `opaque` (the
// alpha bits set, or 0 where the format has none) in every pixel.
struct PortPixelFormat {
    int redShift;
    int greenShift;
    int blueShift;
    uint32_t opaque;
};

// A picture to show: width x height pixels of the device's format, rows `width` apart, top row first.
// pixels is null when there is nothing to show (the output is then black all over).
struct PortPicture {
    const uint32_t* pixels;
    int width;
    int height;
};

// The last frame shown, as the game drew it: the visible surface at its own size and the display palette
// with it. Kept once, by the layer, for every device (the screenshots, the recorder's and the playback's
// picture hashes, the memory device's record of what was shown).
struct PortFrame {
    int width;
    int height;
    std::vector<uint8_t> pixels;  // width * height palette indices
    PalEntry palette[256];        // the display palette with it
    uint64_t presented;           // new frames shown so far
};
const PortFrame& PortShownFrame();

// ---- What a device provides to the layer ----------------------------------------------------------

// The keyboard and the pads. DevRawKeyDown: the key is held at this moment. DevPadRead: the index-th pad
// (0 = the first), false when there is none.
bool DevRawKeyDown(RawKey key);
bool DevPadRead(int index, RawPad* out);

// The clock (clock.h's ClockNow and ClockWait pass the layer): milliseconds that wrap, and the pacer's
// wait until the latest reading plus ms.
uint32_t DevClockNow();
void DevClockWait(uint32_t ms);

// The picture. DevPictureFormat: the pixel format the device shows now; false when it takes no 32-bit
// picture (the memory device, unless a test asks for one). DevOutputSize: the size in pixels of what the
// device shows on (the window's drawable, the page's window); false while there is none.
// DevShowPicture: shows the picture in `place` of the output, black around it. `changed` is the part of
// the picture (in picture pixels) that differs from the picture it showed last in the same place, or null
// when all of it may differ; an empty part (w 0) means the same picture again. newFrame: a frame of the
// game ends with this picture (false for a palette change or a redraw).
bool DevPictureFormat(PortPixelFormat* out);
bool DevOutputSize(int* width, int* height);
void DevShowPicture(const PortPicture& picture, const PortRect& place, const PortRect* changed, bool newFrame);

// Full screen on or off (Alt+Enter and F11, the options screen); a device without such a choice does
// nothing. DevFullscreen: whether the picture covers the screen now (false without such a choice).
void DevToggleFullscreen();
bool DevFullscreen();

// Hands a file of the port's (a screenshot) to the player itself, as the browser offers a download:
// true when it did. False on devices where the layer writes it into the data folder instead.
bool DevOfferFile(const char* name, const uint8_t* bytes, size_t size);

// The debug channel (debug.h's DebugOut passes the layer, which keeps the last texts for a failure's
// report).
void DevDebugOut(const char* text);

// ---- What the layer offers the devices -------------------------------------------------------------

// A key-down from the keyboard (repeat: an auto-repeat of a held key), with the RAW_MOD_* modifiers held.
// The layer decides what it is: a key of its own (F10 scaling, F11 and Alt+Enter full screen, F12 a
// screenshot, F1 its options screen), a key for one of its screens, for the playback, or the game's
// key-down message (through the bindings; any other key reaches the game as KEY_OTHER). Called from the message loop's pump
// (DevPumpEvents), never from elsewhere: what a key does may write a file (F10 keeps its choice), which
// the browser can do only there.
void PortKeyDown(RawKey key, bool repeat, uint32_t modifiers);

// The first pad as it is now, or null when there is none: at every pump of the device's events (in
// DevPumpEvents, after the events), so that the layer sees its presses: the pause and options buttons,
// and every move and choice while the options screen is open. The game reads the pad itself each frame
// (DevPadRead).
void PortPadSeen(const RawPad* pad);

// Asked by the device as it makes its window: whether it opens in full screen (the player's choice, or
// --window or --fullscreen for this start).
bool PortStartFullscreen();

// Whether a key-down of the key means something to the layer now: one of its own keys, a key bound to
// one of the game's, or any key while a port screen is open (the browser keeps such keys from the page,
// so they never scroll it; every other key keeps its meaning to the browser).
bool PortKeyClaimed(RawKey key, uint32_t modifiers);

// The window gained (true) or lost (false) the keyboard: the game is told whether it may run.
void PortFocus(bool focused);

// The window was uncovered: the picture is shown again and the game is asked to repaint.
void PortExposed();

// Shows the last picture again, in a new place when the output changed size or the scaling choice
// changed; black when nothing has been shown. After a resize, a switch of full screen, or a port screen's
// change.
void PortRedraw();

// The sound output's pull: `frames` stereo frames of signed 16-bit samples at `rate`, the mixer's sound
// at the master volume (volume.h). Called on the device's audio thread.
void PortRenderAudio(int16_t* out, int frames, int rate);

// A line for the player on standard error (where the screenshot went, that there is no sound), written
// at once and whole.
void PortNotice(const std::string& text);

// The device cannot go on and cannot return to the game either (on X11 the connection to the display
// was lost, inside Xlib, which ends the process when its handler returns). The device notes why first
// (ReportNote). The layer puts away what it made (the flight recorder's file written out, the copy of
// velmora --replay removed), tells the failure in plain words on standard error (no message box: the
// display is gone) and ends the process with status 1.
[[noreturn]] void PortAbandon();

// The memory device's reset (HeadlessReset): the whole layer back to its start, as if the program had
// just begun: default bindings, no recording, no playback, no port screen, nothing shown.
void PortReset();
