#include "port_font.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "files.h"
#include "font.h"

namespace {

constexpr int FIRST = 32;
constexpr int COUNT = 96;
constexpr int TEXT_ROWS = 9;  // seven above the line, two below it
constexpr int TITLE_ROWS = 14;
constexpr int TEXT_SPACE = 3;  // the width of a space, in pixels of its face
constexpr int TITLE_SPACE = 6;

// The letters that hang below the line. The game's 5x7 shapes lift them to fit seven rows; the text
// face has room underneath, so they sit on the line like the others. Row 0 at the top, '#' is ink.
struct Descender {
    char letter;
    const char* rows[TEXT_ROWS];
};
constexpr Descender DESCENDERS[] = {
    {'g', {".....", ".....", ".####", "#...#", "#...#", "#...#", ".####", "....#", ".###."}},
    {'j', {"...#.", ".....", "..##.", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'p', {".....", ".....", "####.", "#...#", "#...#", "#...#", "####.", "#....", "#...."}},
    {'q', {".....", ".....", ".####", "#...#", "#...#", "#...#", ".####", "....#", "....#"}},
    {'y', {".....", ".....", "#...#", "#...#", "#...#", "#...#", ".####", "....#", ".###."}},
};

// One glyph as rows of ink, row 0 at the top.
using Ink = std::vector<std::vector<bool>>;

Ink TextInk(char ch) {
    Ink ink(TEXT_ROWS, std::vector<bool>(5, false));
    for (const Descender& d : DESCENDERS) {
        if (d.letter != ch) continue;
        for (int y = 0; y < TEXT_ROWS; ++y)
            for (int x = 0; x < 5; ++x) ink[size_t(y)][size_t(x)] = d.rows[y][x] == '#';
        return ink;
    }
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 5; ++x) ink[size_t(y)][size_t(x)] = GlyphBit(ch, x, y);
    return ink;
}

Ink TitleInk(char ch) {
    const Image mask = TextMask(std::string(1, ch), 2);
    Ink ink(TITLE_ROWS, std::vector<bool>(size_t(mask.w), false));
    for (int y = 0; y < TITLE_ROWS && y < mask.h; ++y)
        for (int x = 0; x < mask.w; ++x) ink[size_t(y)][size_t(x)] = Get(mask, x, y) != 0;
    return ink;
}

// A glyph as the port keeps it: its width with the empty columns on either side left out (a blank one
// `blank` wide), and each row's ink as bits, bit x for column x.
std::string GlyphSource(const Ink& ink, int blank) {
    const int columns = int(ink[0].size());
    int left = columns;
    int right = -1;
    for (const auto& row : ink)
        for (int x = 0; x < columns; ++x)
            if (row[size_t(x)]) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    const int width = right < 0 ? blank : right - left + 1;
    // Appended piece by piece: GCC 12 takes a short literal before a temporary string for an overlapping
    // copy when optimising.
    std::string out = "{";
    out += std::to_string(width);
    out += ", {";
    for (size_t y = 0; y < ink.size(); ++y) {
        unsigned bits = 0;
        for (int x = left; x <= right; ++x)
            if (ink[y][size_t(x)]) bits |= 1u << (x - left);
        char text[16];
        std::snprintf(text, sizeof text, "0x%03X", bits);
        out += (y > 0 ? ", " : "") + std::string(text);
    }
    return out + "}}";
}

std::string FaceSource(const char* name, Ink (*inkOf)(char), int blank) {
    std::string out = "constexpr PortGlyph " + std::string(name) + "[" + std::to_string(COUNT) + "] = {\n";
    for (int code = FIRST; code < FIRST + COUNT; ++code) {
        const char ch = char(code);
        out += "    " + GlyphSource(inkOf(ch), blank) + ",  // ";
        out += code == 127 ? std::string("lamp") : code == '\\' ? std::string("backslash") : std::string(1, ch);
        out += "\n";
    }
    return out + "};\n";
}

}  // namespace

std::string PortFontSource() {
    return "// Made by velmora-datagen --port-font from the game's own letter shapes; not to be edited.\n"
           "// Characters 32 to 127 (127 is the lamp); each glyph's width, then its rows from the top, bit x\n"
           "// for column x.\n" +
           FaceSource("TEXT_GLYPHS", TextInk, TEXT_SPACE) + FaceSource("TITLE_GLYPHS", TitleInk, TITLE_SPACE);
}

bool WritePortFont(const std::filesystem::path& path) {
    const std::string text = PortFontSource();
    return WriteFile(path, Bytes(text.begin(), text.end()));
}
