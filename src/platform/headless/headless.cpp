// The memory device: the device the tests and the replay tool run the game on. A virtual clock that moves
// only while the frame pacer waits, keys and a joystick set by the caller, the display modes and refresh
// rate the caller offers, failures on purpose, and records of what the game asked for (frames, message
// boxes, debug texts, sound calls). Its controls are in headless.h.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core_internal.h"
#include "platform/display_internal.h"
#include "platform/headless/headless.h"
#include "platform/port/bindings.h"
#include "platform/port/port.h"
#include "platform/report.h"
#include "platform/window.h"

namespace {

struct HeadlessState {
    // Display.
    bool offer320x240 = true;
    bool offer640x480 = true;
    uint32_t refreshHz = 60;
    bool refreshReadable = true;
    // Faults: the check number (counted per point, or over all points) that fails; 0 for none.
    int failAt[FAULT_COUNT] = {};
    bool failAlways[FAULT_COUNT] = {};
    int checks[FAULT_COUNT] = {};
    int failAnyAt = 0;
    int totalChecks = 0;
    // Clock and input.
    uint32_t clock = 0;
    bool keys[RAW_KEY_COUNT] = {};
    bool padPresent = false;
    RawPad pad = {PAD_PLAIN, 0, 0, 0};
    int cursorCount = 0;
    // The picture: the output's size, and the last 32-bit picture when a test asks to keep it.
    int outputWidth = 640;
    int outputHeight = 480;
    bool keepPictures = false;
    HeadlessPicture picture = {};
    int fullscreenToggles = 0;
    bool fullscreen = true;
    // Files offered to the player (a screenshot), when a test makes the device offer them.
    bool offersFiles = false;
    std::vector<HeadlessOfferedFile> offered;
    // Records.
    std::string windowTitle;
    std::vector<HeadlessMessageBox> messageBoxes;
    std::vector<std::string> debugLines;
    bool echoDebug = false;
    std::vector<HeadlessSoundCall> soundCalls;
    // Hooks.
    void (*frameHook)(void*) = nullptr;
    void* frameContext = nullptr;
    void (*idleHook)(void*) = nullptr;
    void* idleContext = nullptr;
    void (*fileHook)(const char*, void*) = nullptr;
    void* fileContext = nullptr;
};

HeadlessState Headless;

}  // namespace

// ---- The virtual clock: it stands still except while the frame pacer waits.

uint32_t DevClockNow() { return Headless.clock; }

void DevClockWait(uint32_t ms) { Headless.clock += ms; }

void HeadlessSetClock(uint32_t ms) { Headless.clock = ms; }

// ---- The debug channel of the memory device: every text is kept for the tests, and echoed on request.

void DevDebugOut(const char* text) {
    Headless.debugLines.emplace_back(text);
    if (Headless.echoDebug) std::fprintf(stderr, "%s\n", text);
}

const std::vector<std::string>& HeadlessDebugLines() { return Headless.debugLines; }

void HeadlessEchoDebug(bool on) { Headless.echoDebug = on; }

// ---- Failures on purpose: the nth check of one point, or the nth check of any point.

bool DevFault(FaultPoint point) {
    if (point < 0 || point >= FAULT_COUNT) return false;
    int count = ++Headless.checks[point];
    int total = ++Headless.totalChecks;
    int at = Headless.failAt[point];
    bool fail = at > 0 && (count == at || (Headless.failAlways[point] && count > at));
    if (Headless.failAnyAt > 0 && total == Headless.failAnyAt) fail = true;
    return fail;
}

void HeadlessFailAt(FaultPoint point, int nth, bool always) {
    if (point < 0 || point >= FAULT_COUNT) return;
    // Counted from now: 1 is the next check of the point.
    Headless.failAt[point] = nth > 0 ? Headless.checks[point] + nth : 0;
    Headless.failAlways[point] = nth > 0 && always;
}

void HeadlessFailAnyAt(int nth) { Headless.failAnyAt = nth > 0 ? Headless.totalChecks + nth : 0; }

int HeadlessFaultChecks() { return Headless.totalChecks; }

// ---- The memory device keeps files only where the game put them; tests may watch each replacement.

void DevFileReplaced(const char* path) {
    if (Headless.fileHook != nullptr) Headless.fileHook(path, Headless.fileContext);
}

void HeadlessSetFileHook(void (*hook)(const char* path, void* context), void* context) {
    Headless.fileHook = hook;
    Headless.fileContext = context;
}

// ---- Held keys and the pad, as the tests set them: raw keys, and one pad.

bool DevRawKeyDown(RawKey key) { return key > RAW_NONE && key < RAW_KEY_COUNT && Headless.keys[key]; }

bool DevPadRead(int index, RawPad* out) {
    if (index != 0 || !Headless.padPresent) return false;
    *out = Headless.pad;
    return true;
}

void HeadlessSetRawKey(RawKey key, bool down) {
    if (key <= RAW_NONE || key >= RAW_KEY_COUNT) return;
    Headless.keys[key] = down;
}

void HeadlessSetKey(KeyCode key, bool down) {
    if (key <= KEY_NONE || key >= KEY_OTHER) return;
    HeadlessSetRawKey(BindingsDefault().keys[key][0], down);
}

void HeadlessReleaseAllKeys() {
    for (bool& key : Headless.keys) key = false;
}

void HeadlessSetJoystick(bool present, const JoyReading& reading) {
    Headless.padPresent = present;
    Headless.pad = RawPad{PAD_PLAIN, int32_t(reading.x) - 32768, int32_t(reading.y) - 32768, reading.buttons};
}

void HeadlessSetPad(const RawPad* pad) {
    Headless.padPresent = pad != nullptr;
    if (pad != nullptr) Headless.pad = *pad;
}

// ---- The memory device's window: no real window; events come only from the tests and the hooks.

bool DevWindowCreate(const char* title, int, int) {
    Headless.windowTitle = title != nullptr ? title : "";
    Headless.fullscreen = PortStartFullscreen();
    return true;
}

void DevWindowDestroy() {}

void DevWindowSetTitle(const char* title) { Headless.windowTitle = title; }

const std::string& HeadlessWindowTitle() { return Headless.windowTitle; }

void DevPumpEvents(bool wait) {
    // The pad as the test set it: the layer takes its presses.
    PortPadSeen(Headless.padPresent ? &Headless.pad : nullptr);
    if (!wait) return;
    // Nothing is queued and the loop would block: the idle hook posts what comes next; without one a
    // close request ends the program instead of hanging.
    if (Headless.idleHook != nullptr) {
        Headless.idleHook(Headless.idleContext);
    } else {
        WinPostMessage(MSG_CLOSE, KEY_NONE, 0);
    }
}

void HeadlessSetIdleHook(void (*hook)(void* context), void* context) {
    Headless.idleHook = hook;
    Headless.idleContext = context;
}

void WinMessageBox(const char* text, const char* caption, int icon) {
    Headless.messageBoxes.push_back(HeadlessMessageBox{text ? text : "", caption ? caption : "", icon});
}

int WinShowCursor(bool show) {
    Headless.cursorCount += show ? 1 : -1;
    return Headless.cursorCount;
}

const std::vector<HeadlessMessageBox>& HeadlessMessageBoxes() { return Headless.messageBoxes; }

// ---- The memory device's display: the modes it offers, its refresh rate, the last frame shown, and
// surface loss on demand.

bool DevDisplayOpen() { return true; }

bool DevDisplayMode(int width, int height, int bitsPerPixel) {
    if (bitsPerPixel != 8) return false;
    if (width == 320 && height == 240) return Headless.offer320x240;
    if (width == 640 && height == 480) return Headless.offer640x480;
    return false;
}

bool DevRefreshRate(uint32_t* hz) {
    if (!Headless.refreshReadable) return false;
    *hz = Headless.refreshHz;
    return true;
}

// The memory device's colours: red in the lowest byte, as a browser's canvas holds them.
bool DevPictureFormat(PortPixelFormat* out) {
    if (!Headless.keepPictures) return false;
    *out = PortPixelFormat{0, 8, 16, 0xFF000000u};
    return true;
}

bool DevOutputSize(int* width, int* height) {
    *width = Headless.outputWidth;
    *height = Headless.outputHeight;
    return true;
}

void DevShowPicture(const PortPicture& picture, const PortRect& place, const PortRect* changed, bool newFrame) {
    if (Headless.keepPictures) {
        HeadlessPicture& kept = Headless.picture;
        kept.width = picture.width;
        kept.height = picture.height;
        kept.pixels.assign(picture.pixels, picture.pixels + size_t(picture.width) * size_t(picture.height));
        kept.place = place;
        kept.whole = changed == nullptr;
        kept.changed = changed != nullptr ? *changed : PortRect{0, 0, picture.width, picture.height};
        ++kept.shown;
    }
    // The frame the game presented is already the layer's (HeadlessLastFrame).
    if (newFrame && Headless.frameHook != nullptr) Headless.frameHook(Headless.frameContext);
}

void DevToggleFullscreen() {
    ++Headless.fullscreenToggles;
    Headless.fullscreen = !Headless.fullscreen;
}

bool DevFullscreen() { return Headless.fullscreen; }

bool DevOfferFile(const char* name, const uint8_t* bytes, size_t size) {
    if (!Headless.offersFiles) return false;
    Headless.offered.push_back(HeadlessOfferedFile{name, std::vector<uint8_t>(bytes, bytes + size)});
    return true;
}

void DevDisplayClose() {}

void HeadlessOfferModes(bool mode320x240, bool mode640x480) {
    Headless.offer320x240 = mode320x240;
    Headless.offer640x480 = mode640x480;
}

void HeadlessSetRefreshRate(uint32_t hz, bool readable) {
    Headless.refreshHz = hz;
    Headless.refreshReadable = readable;
}

const HeadlessFrame& HeadlessLastFrame() { return PortShownFrame(); }

void HeadlessSetOutputSize(int width, int height) {
    Headless.outputWidth = width;
    Headless.outputHeight = height;
}

void HeadlessKeepPictures(bool keep) { Headless.keepPictures = keep; }

const HeadlessPicture& HeadlessShownPicture() { return Headless.picture; }

int HeadlessFullscreenToggles() { return Headless.fullscreenToggles; }

void HeadlessOfferFiles(bool offer) { Headless.offersFiles = offer; }

const std::vector<HeadlessOfferedFile>& HeadlessOfferedFiles() { return Headless.offered; }

void HeadlessSetFrameHook(void (*hook)(void* context), void* context) {
    Headless.frameHook = hook;
    Headless.frameContext = context;
}

void HeadlessLoseSurface(DispSurface* surface) {
    if (surface == nullptr) return;
    DispSurface* target = surface->kind == DISP_BACK ? surface->owner : surface;
    target->lost = true;
}

// ---- The memory device's sound output: no audio thread; the tests pull mixed sound themselves, and every
// call the game makes on a buffer is recorded.

namespace {

void RecordSoundCall(SndCallOp op, SndBuffer* buffer, int32_t value) {
    HeadlessSoundOp kind = SOUND_PLAY;
    switch (op) {
    case SND_CALL_PLAY: kind = SOUND_PLAY; break;
    case SND_CALL_STOP: kind = SOUND_STOP; break;
    case SND_CALL_SET_POSITION: kind = SOUND_SET_POSITION; break;
    case SND_CALL_SET_VOLUME: kind = SOUND_SET_VOLUME; break;
    case SND_CALL_SET_PAN: kind = SOUND_SET_PAN; break;
    }
    Headless.soundCalls.push_back(HeadlessSoundCall{kind, buffer, value});
}

// Installs the record of sound calls in the core (at start and at every reset).
void HeadlessInstallSoundRecord() { SndSetCallHook(RecordSoundCall); }

}  // namespace

bool DevAudioOpen() {
    HeadlessInstallSoundRecord();
    return true;
}

void DevAudioClose() {}
void DevAudioLock() {}
void DevAudioUnlock() {}

const std::vector<HeadlessSoundCall>& HeadlessSoundCalls() { return Headless.soundCalls; }

void HeadlessClearSoundCalls() { Headless.soundCalls.clear(); }

void HeadlessMixAudio(int16_t* out, int frames, int rate) { PortRenderAudio(out, frames, rate); }

// ---- Back to the start: the state, the core's queue, changes and sounds, and the failure report.

void HeadlessReset() {
    Headless = HeadlessState{};
    PortReset();
    WinClearQueue();
    DispClearChanges();
    SndStopAll();
    HeadlessInstallSoundRecord();
    ReportClear();
}
