// What the parts of the browser device share among themselves. Only src/platform/web/ includes this.
//
// The device is C++ over Emscripten's browser interfaces (html5.h for keys, focus and game pads) plus
// the page's own script, page.js, which owns what
// is easier said in JavaScript: the canvas, Web Audio, the on-screen touch pad, full screen, downloads
// and the page's messages. The device reaches the page only through the few
// functions of `VelmoraPage` called in this folder's EM_JS blocks; the page reaches the device only
// through the exported functions at the end of this header.
#pragma once
#include <cstdint>

#include "platform/port/port.h"

// Events (web_events.cpp).
// DevWindowCreate: starts listening to the keyboard, focus and visibility; queues an MSG_ACTIVATEAPP
// with flag 0 when the page is not in front already.
void WebEventsStart();
// DevWindowDestroy: stops listening and lets go of every held key.
void WebEventsStop();
// Anything that has news for the loop outside DevPumpEvents calls this, so a waiting loop wakes up.
void WebEventPosted();
// The loop (web_main.cpp), after each step: true while it waits for an event (the pump's wait, while the
// game is not in front); it then returns to the page, which runs it again once one has come
// (WebEventsWoken first).
bool WebEventsAwaited();
void WebEventsWoken();

// The clock (web_clock.cpp).
// The loop, before a frame that may begin `ms` from now (FrameWaitLeft): true when it runs in this
// refresh, the clock moved on to the instant it was due; false when the loop must return to the page
// and wait for the refresh it falls in.
bool WebFrameDue(uint32_t ms);
// The loop, as a refresh it waited for runs it again (time: the refresh's, on performance.now()'s
// clock): the game's clock moves on as the pacer's rule says.
void WebClockRefresh(double time);
// DevPumpEvents, as the loop starts waiting for an event: no refresh is under way until the next.
void WebClockEventsAwaited();
// DevPumpEvents, while frames run: asks for a turn for the page when the game has not waited for a long
// while (frames late one after another), so input and drawing go on.
void WebYieldIfStarved();
// The loop, after each step: true when a turn was asked for; the loop then returns to the page until
// the next refresh.
bool WebTurnOwed();

// Raw keys held on the keyboard (web_input.cpp), told by the event callbacks.
void WebKeySet(RawKey key, bool down);
void WebKeysReleaseAll();
// The pads (web_input.cpp). WebPadsWatch, once the window is there: a pad's change wakes a waiting loop
// (WebEventPosted). WebPadSeen, in every pump: the first pad to the layer (PortPadSeen).
void WebPadsWatch();
void WebPadSeen();

// The page's user_data/ folder (web_files.cpp).
// main, before the game starts: takes up user_data/ as the browser's IndexedDB kept it (mounted and
// read before main, by web_files.pre.js). False when the browser keeps nothing (the game then runs with
// a user_data/ in memory).
bool WebUserDataMount();

// Exported to the page (called from page.js, never from C++).
extern "C" {
// The game's loop (web_main.cpp), run until it must wait: at each refresh it waits for (time: the
// refresh's) and once an event has come while it waits for one.
void WebRefresh(double time);
void WebWoken();
// Web Audio's pull, on the page's thread whenever its output needs more: mixes `frames` stereo frames
// at `rate` samples per second and answers where they lie in memory, as planar 32-bit floats (all the
// left samples, then all the right ones); 0 for a request it cannot take.
float* WebAudioRender(int frames, int rate);
// The touch pad's pause button and the like: a key-down of the raw key `key`, as a key press.
void WebPressKey(int key);
// The page's window changed size (or went in or out of full screen): the picture is placed again.
void WebWindowResized();
// A pad's buttons or stick changed (web_input.cpp's watch, web_events.cpp): a waiting loop wakes to look.
void WebPadChanged();
}
