// What the parts of the browser device share among themselves. Only src/platform/web/ includes this.
//
// The device is C++ over Emscripten's browser interfaces (html5.h for keys, focus and game pads,
// emscripten_sleep-style waits through ASYNCIFY) plus the page's own script, page.js, which owns what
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

// The clock (web_clock.cpp). DevPumpEvents, while frames run: gives the page a short turn when the
// game has not waited for a long while (frames late one after another), so input and drawing go on.
void WebYieldIfStarved();

// Raw keys held on the keyboard (web_input.cpp), told by the event callbacks.
void WebKeySet(RawKey key, bool down);
void WebKeysReleaseAll();
// The pads (web_input.cpp). WebPadsWatch, once the window is there: a pad's change wakes a waiting loop
// (WebEventPosted). WebPadSeen, in every pump: the first pad to the layer (PortPadSeen).
void WebPadsWatch();
void WebPadSeen();

// The page's user_data/ folder (web_files.cpp).
// main, before the game starts: mounts user_data/ on the browser's IndexedDB and reads what is kept
// there. False when the browser keeps nothing (the game then runs with a user_data/ in memory).
bool WebUserDataMount();

// Exported to the page (called from page.js, never from C++).
extern "C" {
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
