// A place for the port's own screens (the options screen) and signs (the pause sign): drawn over the
// picture the device shows, never into the game's 8-bit one, so that screenshots, the trace and the
// replays never show them. A screen is given the keys while open, none of which reaches the game, and
// the game stands still meanwhile, as when its window is in the background; a sign only shows.
#pragma once
#include <cstdint>

#include "platform/port/port.h"

struct PortScreen {
    // Draws the screen over `pixels`, a copy of the game's picture: width x height pixels of the
    // device's format (rows `width` apart). Called for every picture handed to the device while the
    // screen is open.
    void (*draw)(uint32_t* pixels, int width, int height, const PortPixelFormat& format, void* context);
    // A key-down while the screen is open: true when the screen took it. A key it leaves may still be
    // one of the layer's own (F10, F11, Alt+Enter, F12); the game gets none. Called through a pointer:
    // it must not write a file itself (in the browser a write waits, which no call through a pointer
    // may), only note what the layer's key path writes after it (OptionsKeep).
    bool (*key)(RawKey key, bool repeat, void* context);
    void* context;
};

// Opens the screen (a second one replaces the first): the game is told to stand still, its held keys
// read as up, and the picture is shown again with the screen over it.
void PortScreenOpen(const PortScreen& screen);
// Closes it: the game may run again (where its window has the keyboard), the picture shown without it.
void PortScreenClose();
bool PortScreenShown();
// The open screen's drawing changed (a choice moved): the picture is shown again.
void PortScreenRedraw();

// A sign: drawn over the picture while no screen is open (an open screen covers it), the game going on
// and getting its keys. One at a time: a second one replaces the first. The picture is shown again.
using PortSignDraw = void (*)(uint32_t* pixels, int width, int height, const PortPixelFormat& format);
void PortSignShow(PortSignDraw draw);
void PortSignHide();
