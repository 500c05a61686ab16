// The game window and its message queue.
//
// The shell owns the loop and the window procedure; the platform only hands it small message records.
// A device turns its own events (focus, keys, close requests, exposure) into these records.
#pragma once
#include <cstdint>

enum MsgKind : int32_t {
    MSG_NONE = 0,
    MSG_DESTROY,          // the window was destroyed; the shell answers with WinPostQuit
    MSG_MOVE,             // the window moved
    MSG_PAINT,            // the window needs repainting
    MSG_ACTIVATEAPP,      // flag 1: the game became the active application; 0: it lost focus
    MSG_KEYDOWN,          // key: a KeyCode; sent again for auto-repeat
    MSG_CLOSE,            // a close request (window manager, Escape, the stage loader)
    MSG_QUERYNEWPALETTE,  // the window may realise its palette
    MSG_PALETTECHANGED,   // flag 1: this window itself changed the palette
    MSG_QUIT,             // leave the message loop; flag is the exit code
};

// Keys the game knows by name. Any other key arrives as KEY_OTHER.
enum KeyCode : int32_t {
    KEY_NONE = 0,
    KEY_ESCAPE,
    KEY_SPACE,
    KEY_LEFT,
    KEY_RIGHT,
    KEY_UP,
    KEY_DOWN,
    KEY_Z,
    KEY_X,
    KEY_OTHER,
};

struct WinMessage {
    MsgKind kind;
    int32_t key;   // KeyCode of MSG_KEYDOWN
    int32_t flag;  // MSG_ACTIVATEAPP, MSG_PALETTECHANGED, MSG_QUIT
};

// WinMain (the shell's OpenMainWindow), once at the start: creates the one main window with the given
// title and a client area of the given size, shown and activated (an MSG_ACTIVATEAPP with flag 1 is
// queued). False when the window cannot be made.
bool WinCreate(const char* title, int width, int height);

// WinMain (the shell's EndProgram), at the very end, after ReleaseSystem: closes the window if it still
// exists.
void WinDestroy();

// WndProc, each time Space toggles the pause: the window's title says whether the game is paused
// ("Velmora — paused") or not ("Velmora"). The device shows it in its title bar (the browser page
// beside the picture); the picture itself is left as the game draws it. Ignored without a window.
void WinSetTitle(const char* title);

// The message loop (the shell's MessageLoopStep): takes the oldest waiting message into *out and
// answers true, or answers false when none is waiting. Also the point where the device shows the frame
// drawn since the last call.
bool WinPeekMessage(WinMessage* out);

// The message loop (MessageLoopStep), while the game is inactive: blocks until a message is waiting.
void WinWaitMessage();

// Queues a message for the window (the shell posts MSG_CLOSE on Escape and after a failed stage load).
void WinPostMessage(MsgKind kind, int32_t key, int32_t flag);

// The window procedure's WM_DESTROY answer: queues MSG_QUIT with the exit code.
void WinPostQuit(int32_t exitCode);

// The window procedure's default for messages it does not handle: a close request destroys the window
// (MSG_DESTROY is queued); everything else is ignored.
void WinDefaultProc(const WinMessage& msg);

// The window procedure's MSG_MOVE answer: the client area in the coordinates of the visible surface.
// The window is the screen, so this is the whole visible surface, (0, 0) to the display mode's width and
// height; before a display mode is set, (0, 0) to the client size given to WinCreate.
void WinGetClientRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);

// ShowMemoryError and DDRelease: a modal box with one OK button. icon 0 none, 1 stop.
void WinMessageBox(const char* text, const char* caption, int icon);

// DDInit: shows (true) or hides (false) the mouse cursor over the window; answers the display count as
// ShowCursor does (below 0 means hidden).
int WinShowCursor(bool show);
