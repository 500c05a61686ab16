/*
 * Draws text, boxes and dimming straight into a 32-bit pixel buffer that the caller supplies.
 * Positions are in units, squares of `scale` by `scale` pixels, so lettering grows with the
 * picture. Fills, frames and letters all end in Unit, which clips and blends; CanvasDim works on
 * the raw pixels instead. Colours come in as 0xRRGGBB, and PortPixelFormat's shifts put the
 * channels where the buffer wants them.
 */
#include "platform/port/canvas.h"

#include <algorithm>

namespace {

// Both faces share this shape, and CanvasText decides how many rows are drawn. Bit 0 of a row is
// its leftmost column, so 16 bits cap the width at 16.
struct PortGlyph {
    uint8_t width;
    uint16_t rows[CANVAS_TITLE_HEIGHT];
};

// TEXT_GLYPHS and TITLE_GLYPHS, characters 32 to 127: made by the data generator at build time.
#include "port_font.inc"

constexpr int FIRST = 32;
constexpr int LAST = 127;
constexpr int LOGICAL_WIDTH = 320;
constexpr int LOGICAL_HEIGHT = 240;

const PortGlyph& Glyph(char ch, CanvasFace face) {
    // The cast keeps bytes above 127 from turning negative where char is signed. They become '?',
    // so a two-byte UTF-8 character shows as two question marks.
    int code = static_cast<unsigned char>(ch);
    if (code < FIRST || code > LAST) code = '?';
    return (face == FACE_TITLE ? TITLE_GLYPHS : TEXT_GLYPHS)[code - FIRST];
}

int Gap(CanvasFace face) { return face == FACE_TITLE ? 2 : 1; }

uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

uint32_t Pixel(const PortPixelFormat& format, uint32_t red, uint32_t green, uint32_t blue) {
    return red << format.redShift | green << format.greenShift | blue << format.blueShift | format.opaque;
}

// The colour mixed over `under` at alpha/256.
uint32_t Mix(const PortPixelFormat& format, uint32_t under, CanvasColour colour, int alpha) {
    const uint32_t a = uint32_t(alpha);
    const uint32_t keep = 256 - a;
    // For alpha in 0..256 the weights add up to 256, so a channel cannot pass 255 and spill into
    // its neighbour. 255 over 0 at alpha 128 gives 255 * 128 >> 8 = 127.
    const auto mix = [&](uint32_t over, int shift) { return (over * a + Channel(under, shift) * keep) >> 8; };
    return Pixel(format, mix((colour >> 16) & 0xFF, format.redShift), mix((colour >> 8) & 0xFF, format.greenShift),
                 mix(colour & 0xFF, format.blueShift));
}

// The colour a fraction `step`/`steps` of the way from `from` to `to`.
CanvasColour Between(CanvasColour from, CanvasColour to, int step, int steps) {
    if (steps <= 0) return from;
    CanvasColour out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = int((from >> shift) & 0xFF);
        const int b = int((to >> shift) & 0xFF);
        // Signed arithmetic lets a channel fall as well as rise: from 200 to 100, step 5 of 10
        // gives 150.
        out |= CanvasColour(a + (b - a) * step / steps) << shift;
    }
    return out;
}

// One unit, clipped to the picture.
void Unit(const Canvas& canvas, int x, int y, CanvasColour colour, int alpha) {
    const int px = x * canvas.scale;
    const int py = y * canvas.scale;
    for (int dy = 0; dy < canvas.scale; ++dy) {
        const int row = py + dy;
        // Clipping goes pixel by pixel, so a unit cut by the edge still shows its inner part.
        if (row < 0 || row >= canvas.height) continue;
        for (int dx = 0; dx < canvas.scale; ++dx) {
            const int column = px + dx;
            if (column < 0 || column >= canvas.width) continue;
            uint32_t& pixel = canvas.pixels[size_t(row) * size_t(canvas.width) + size_t(column)];
            pixel = alpha >= 256 ? Mix(canvas.format, 0, colour, 256) : Mix(canvas.format, pixel, colour, alpha);
        }
    }
}

void Letter(const Canvas& canvas, int x, int y, const PortGlyph& glyph, int rows, CanvasColour top,
            CanvasColour bottom) {
    for (int row = 0; row < rows; ++row) {
        // Counting to rows - 1 makes the last row exactly `bottom`.
        const CanvasColour colour = Between(top, bottom, row, rows - 1);
        for (int column = 0; column < glyph.width; ++column) {
            if ((glyph.rows[row] >> column) & 1u) Unit(canvas, x + column, y + row, colour, 256);
        }
    }
}

}  // namespace

Canvas CanvasOf(uint32_t* pixels, int width, int height, const PortPixelFormat& format) {
    // 1366 by 768 gives min(4, 3) = 3, hence 455 by 256 units with one pixel column left over. A
    // picture smaller than 320 by 240 still gets scale 1.
    const int scale = std::max(1, std::min(width / LOGICAL_WIDTH, height / LOGICAL_HEIGHT));
    return Canvas{pixels, width, height, scale, format};
}

int CanvasWidth(const Canvas& canvas) { return canvas.width / canvas.scale; }

int CanvasHeight(const Canvas& canvas) { return canvas.height / canvas.scale; }

void CanvasDim(const Canvas& canvas, int keep) {
    const uint32_t k = uint32_t(std::clamp(keep, 0, 256));
    const PortPixelFormat& f = canvas.format;
    const size_t count = size_t(canvas.width) * size_t(canvas.height);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = canvas.pixels[i];
        canvas.pixels[i] = Pixel(f, (Channel(p, f.redShift) * k) >> 8, (Channel(p, f.greenShift) * k) >> 8,
                                 (Channel(p, f.blueShift) * k) >> 8);
    }
}

void CanvasFill(const Canvas& canvas, int x, int y, int w, int h, CanvasColour colour, int alpha) {
    for (int row = y; row < y + h; ++row) {
        for (int column = x; column < x + w; ++column) Unit(canvas, column, row, colour, alpha);
    }
}

void CanvasFrame(const Canvas& canvas, int x, int y, int w, int h, CanvasColour colour) {
    if (w <= 0 || h <= 0) return;
    CanvasFill(canvas, x, y, w, 1, colour);
    CanvasFill(canvas, x, y + h - 1, w, 1, colour);
    // The sides skip the corner rows; with h of 1 or 2 their height is not positive and nothing is
    // filled.
    CanvasFill(canvas, x, y + 1, 1, h - 2, colour);
    CanvasFill(canvas, x + w - 1, y + 1, 1, h - 2, colour);
}

int CanvasTextWidth(const std::string& text, CanvasFace face) {
    int width = 0;
    for (char ch : text) width += Glyph(ch, face).width + Gap(face);
    return text.empty() ? 0 : width - Gap(face);
}

int CanvasText(const Canvas& canvas, int x, int y, const std::string& text, CanvasFace face, const CanvasInk& ink) {
    const int rows = face == FACE_TITLE ? CANVAS_TITLE_HEIGHT : CANVAS_TEXT_HEIGHT;
    // The shadow goes down first so that the letters cover it where the two overlap.
    if (ink.shadow) {
        int at = x + 1;
        for (char ch : text) {
            const PortGlyph& glyph = Glyph(ch, face);
            Letter(canvas, at, y + 1, glyph, rows, ink.shadowColour, ink.shadowColour);
            at += glyph.width + Gap(face);
        }
    }
    int at = x;
    for (char ch : text) {
        const PortGlyph& glyph = Glyph(ch, face);
        Letter(canvas, at, y, glyph, rows, ink.top, ink.bottom);
        at += glyph.width + Gap(face);
    }
    // Includes the gap after the last letter, which CanvasTextWidth leaves out, so more text can
    // continue from here with normal spacing.
    return at;
}
