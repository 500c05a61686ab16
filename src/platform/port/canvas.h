// The drawing kit of the port's own screens (the options screen, the pause sign): plates, lines and
// letters drawn over a picture in the device's pixel format, in the game's logical units. One unit is
// scale x scale pixels of the picture (2 on the 640x480 display), so the screens are as crisp as the
// game and are scaled with it. The letters are the port's own, made by the data generator from the
// game's letter shapes and compiled in: a text face and a title face twice its size.
#pragma once
#include <cstdint>
#include <string>

#include "platform/port/port.h"

// A colour as 0xRRGGBB.
using CanvasColour = uint32_t;

struct Canvas {
    uint32_t* pixels;
    int width;  // in pixels of the picture
    int height;
    int scale;  // picture pixels to a unit
    PortPixelFormat format;
};

// A picture of width x height pixels: units of the 320x240 logical screen, scaled to fit it.
Canvas CanvasOf(uint32_t* pixels, int width, int height, const PortPixelFormat& format);
// The canvas's size in units.
int CanvasWidth(const Canvas& canvas);
int CanvasHeight(const Canvas& canvas);

// Every pixel darkened to keep/256 of its brightness (what lies behind a screen).
void CanvasDim(const Canvas& canvas, int keep);
// The rectangle (units) painted with `colour` at `alpha` out of 256 (256 covers what was there).
void CanvasFill(const Canvas& canvas, int x, int y, int w, int h, CanvasColour colour, int alpha = 256);
// The rectangle's one-unit border.
void CanvasFrame(const Canvas& canvas, int x, int y, int w, int h, CanvasColour colour);

enum CanvasFace : int32_t {
    FACE_TEXT,   // 9 units a line: 7 above the line, 2 below
    FACE_TITLE,  // 14 units, capitals
};
constexpr int CANVAS_TEXT_HEIGHT = 9;
constexpr int CANVAS_TITLE_HEIGHT = 14;

// How letters are drawn: a colour at the top and one at the bottom of the face (the same for a plain
// colour), and a shadow one unit down and right where `shadow` is set.
struct CanvasInk {
    CanvasColour top;
    CanvasColour bottom;
    bool shadow;
    CanvasColour shadowColour;
};

// The width of the text in units (printable ASCII; anything else is drawn as '?').
int CanvasTextWidth(const std::string& text, CanvasFace face);
// Draws the text with its top-left corner at (x, y) in units; answers where the next letter would go.
int CanvasText(const Canvas& canvas, int x, int y, const std::string& text, CanvasFace face, const CanvasInk& ink);
// The lamp, the game's own mark (the glyph after '~'), as a one-letter string.
constexpr char CANVAS_LAMP = char(127);

// The colours of the port's screens, from the game's lamplit look: a near-black plate with a bronze
// edge, parchment letters, and the lamp's amber for what is chosen and for titles.
constexpr CanvasColour LOOK_PLATE = 0x110D12;
constexpr CanvasColour LOOK_EDGE_DARK = 0x000000;
constexpr CanvasColour LOOK_EDGE = 0x8A6434;
constexpr CanvasColour LOOK_EDGE_INNER = 0x3A2A1C;
constexpr CanvasColour LOOK_TEXT = 0xD8C9A8;
constexpr CanvasColour LOOK_TEXT_DIM = 0x8C7C62;
constexpr CanvasColour LOOK_CHOSEN = 0xFFD890;
constexpr CanvasColour LOOK_CHOSEN_BAR = 0x3A2A1A;
constexpr CanvasColour LOOK_TITLE_TOP = 0xFFE6A0;
constexpr CanvasColour LOOK_TITLE_BOTTOM = 0xE0902C;
constexpr CanvasColour LOOK_SHADOW = 0x1E1008;
