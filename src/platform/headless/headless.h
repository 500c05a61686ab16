// Controls of the memory device, for tests and the replay tool: which display modes exist, the refresh
// rate, which operations fail, the virtual clock, the held keys and the joystick, and records of what the
// game asked for (message boxes, debug texts, sound calls, the last shown frame and palette).
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "platform/device.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/port/port.h"
#include "platform/sound.h"

// Everything back to its start: both modes offered, 60 Hz, clock 0, no keys, no joystick, no faults,
// empty queue and records, no hooks; the port layer back to its start too (PortReset).
void HeadlessReset();

void HeadlessOfferModes(bool mode320x240, bool mode640x480);
// hz is what the monitor reports; readable false makes the refresh rate unreadable.
void HeadlessSetRefreshRate(uint32_t hz, bool readable);

// Faults: the nth check (1 = the next one) of `point` fails; 0 clears it. With `always`, every check
// from the nth on fails.
void HeadlessFailAt(FaultPoint point, int nth, bool always = false);
// The nth check of any fault point fails (counting every point together); 0 clears it.
void HeadlessFailAnyAt(int nth);
// How many fault checks were made since the last reset (to walk every failure point of an operation).
int HeadlessFaultChecks();

// The virtual clock: stands still except in ClockWait, which moves it forward by exactly the wait.
void HeadlessSetClock(uint32_t ms);

// Holds a raw key down or lets it go; HeadlessSetKey holds the key that gives the game's key by default
// (the arrows, Z, X, Space, Escape).
void HeadlessSetRawKey(RawKey key, bool down);
void HeadlessSetKey(KeyCode key, bool down);
void HeadlessReleaseAllKeys();
// present false: no joystick is attached. Otherwise a plain joystick whose axes and buttons read so (its
// axes through the layer's rest zone around the middle, 24769 to 40767, which reads 32768).
void HeadlessSetJoystick(bool present, const JoyReading& reading);
// The first pad as a device reads it (a game controller, PAD_STANDARD, or a plain one); null: none.
// The layer sees its presses at every look at the queue (WinPeekMessage).
void HeadlessSetPad(const RawPad* pad);

struct HeadlessMessageBox {
    std::string text;
    std::string caption;
    int icon;
};
const std::vector<HeadlessMessageBox>& HeadlessMessageBoxes();
// The window's title as the game last set it (at WinCreate, then at every pause and resume).
const std::string& HeadlessWindowTitle();
const std::vector<std::string>& HeadlessDebugLines();
// Also echo debug texts to standard error (off by default).
void HeadlessEchoDebug(bool on);

// Sound calls the game made, in order.
enum HeadlessSoundOp : int32_t { SOUND_PLAY, SOUND_STOP, SOUND_SET_POSITION, SOUND_SET_VOLUME, SOUND_SET_PAN };
struct HeadlessSoundCall {
    HeadlessSoundOp op;
    SndBuffer* buffer;
    int32_t value;  // loop flag, position, volume or pan
};
const std::vector<HeadlessSoundCall>& HeadlessSoundCalls();
void HeadlessClearSoundCalls();
// Mixes `frames` stereo frames at `rate` of whatever is playing, as the real device's output would (through
// the port layer's master volume).
void HeadlessMixAudio(int16_t* out, int frames, int rate);

// The last frame shown: the visible surface as presented (its own size) and the display palette then,
// as the port layer keeps it.
using HeadlessFrame = PortFrame;
const HeadlessFrame& HeadlessLastFrame();

// The output the layer places the picture in (640x480 unless set).
void HeadlessSetOutputSize(int width, int height);
// With keep, the device takes 32-bit pictures from the layer (red in the lowest byte) and keeps the last
// one; without (the default, which spares the replay tool the conversion) it takes none.
void HeadlessKeepPictures(bool keep);
struct HeadlessPicture {
    int width;
    int height;
    std::vector<uint32_t> pixels;  // empty when the layer had nothing to show
    PortRect place;                // where in the output it goes
    bool whole;                    // the layer said all of it may have changed
    PortRect changed;              // else the part it said changed
    uint64_t shown;                // pictures handed over so far
};
const HeadlessPicture& HeadlessShownPicture();
// How often the layer asked for full screen to be switched. The window starts in full screen or not as
// the layer says (PortStartFullscreen), and each switch turns it over (DevFullscreen).
int HeadlessFullscreenToggles();
// With offer, the device hands the port's files to the player itself, as the browser's download does,
// and keeps them here; without (the default) the layer writes them into the data folder.
void HeadlessOfferFiles(bool offer);
struct HeadlessOfferedFile {
    std::string name;
    std::vector<uint8_t> bytes;
};
const std::vector<HeadlessOfferedFile>& HeadlessOfferedFiles();

// Called each time a frame is shown (from WinPeekMessage, after the frame step): the replay tool writes
// its trace line and sets up the next frame's input there.
void HeadlessSetFrameHook(void (*hook)(void* context), void* context);
// Called when the loop waits for a message and none is queued (the game is inactive); the hook should
// post something. Without a hook, a close request is posted so the program never hangs.
void HeadlessSetIdleHook(void (*hook)(void* context), void* context);

// Called each time FileWriteReplace has replaced a file completely, with the file's host path: where a
// device that keeps files elsewhere writes them back.
void HeadlessSetFileHook(void (*hook)(const char* path, void* context), void* context);

// Marks a surface (the primary: its whole chain) as lost, as a mode switch by another program would.
void HeadlessLoseSurface(DispSurface* surface);
