// The picture's way from the platform core to the device: the shown 8-bit frame is kept, converted
// through the palette into the device's 32-bit colour (only the part that changed, while the colours stay
// the same), drawn over by a port screen when one is open, and handed to the device with the place it
// goes in the output (filling the largest 4:3 area, or by the player's choice whole-number scaled).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/device.h"
#include "platform/port/picture.h"
#include "platform/port/port_internal.h"
#include "platform/port/scaling.h"

namespace {

// The logical screen: both display modes show it (the 640x480 mode doubled).
constexpr int SCREEN_UNIT_WIDTH = 320;
constexpr int SCREEN_UNIT_HEIGHT = 240;

// The device's pixel format, and the palette as pixels of it, rebuilt only when either changes.
PortPixelFormat Format = {};
bool HasFormat = false;
uint32_t Colours[256];
PalEntry ColoursOf[256];
PortPixelFormat ColoursFormat = {};
bool ColoursMade = false;

// The shown frame in the device's colours, and the copy a port screen draws over.
std::vector<uint32_t> Converted;
int Width = 0;
int Height = 0;
std::vector<uint32_t> Composed;

PortRect Place = {};  // where the device showed the last picture
bool Placed = false;

PictureOverlay Overlay = nullptr;
void* OverlayContext = nullptr;

// The player's brightness: each colour channel of the shown picture through a curve that lifts the dark
// tones and leaves black and white as they are (a gamma below 1), for dim screens and bright rooms.
constexpr float LIFT_GAMMA[] = {1.0f, 1.0f / 1.3f, 1.0f / 1.7f};
constexpr int LIFTS = int(sizeof LIFT_GAMMA / sizeof LIFT_GAMMA[0]);
int Lift = 0;
uint8_t Lifted[256];

void MakeLifted() {
    for (int v = 0; v < 256; ++v) {
        Lifted[v] = uint8_t(std::lround(255.0 * std::pow(double(v) / 255.0, double(LIFT_GAMMA[Lift]))));
    }
}

bool SameRect(const PortRect& a, const PortRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool SameFormat(const PortPixelFormat& a, const PortPixelFormat& b) {
    return a.redShift == b.redShift && a.greenShift == b.greenShift && a.blueShift == b.blueShift &&
           a.opaque == b.opaque;
}

bool SameColour(const PalEntry& a, const PalEntry& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Answers whether the table changed.
bool UpdateColours(const PalEntry palette[256]) {
    if (Lifted[255] != 255) MakeLifted();  // first use
    bool changed = !ColoursMade || !SameFormat(Format, ColoursFormat);
    for (int i = 0; i < 256 && !changed; ++i) {
        changed = !SameColour(palette[i], ColoursOf[i]);
    }
    if (!changed) return false;
    for (int i = 0; i < 256; ++i) {
        ColoursOf[i] = palette[i];
        Colours[i] = uint32_t(Lifted[palette[i].red]) << Format.redShift |
                     uint32_t(Lifted[palette[i].green]) << Format.greenShift |
                     uint32_t(Lifted[palette[i].blue]) << Format.blueShift | Format.opaque;
    }
    ColoursFormat = Format;
    ColoursMade = true;
    return true;
}

// One row through the table, eight indices read at a time.
void ConvertRow(const uint8_t* from, uint32_t* to, int width) {
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        uint64_t v;
        std::memcpy(&v, from + x, sizeof v);
        to[x] = Colours[v & 0xFF];
        to[x + 1] = Colours[(v >> 8) & 0xFF];
        to[x + 2] = Colours[(v >> 16) & 0xFF];
        to[x + 3] = Colours[(v >> 24) & 0xFF];
        to[x + 4] = Colours[(v >> 32) & 0xFF];
        to[x + 5] = Colours[(v >> 40) & 0xFF];
        to[x + 6] = Colours[(v >> 48) & 0xFF];
        to[x + 7] = Colours[v >> 56];
    }
    for (; x < width; ++x) {
        to[x] = Colours[from[x]];
    }
}

// The part of the kept frame into the converted picture. A row the same as the one above it (each row
// twice on the doubled 640x480 display) is copied from the converted one above, which is the current
// frame's whether it was converted just now or left as it was.
void Convert(const PortRect& part) {
    const PortFrame& frame = PortShownFrame();
    const size_t width = size_t(part.w);
    for (int y = part.y; y < part.y + part.h; ++y) {
        const size_t row = size_t(y) * size_t(Width) + size_t(part.x);
        const uint8_t* from = frame.pixels.data() + row;
        if (y > 0 && std::memcmp(from, from - Width, width) == 0) {
            std::memcpy(Converted.data() + row, Converted.data() + row - Width, width * sizeof(uint32_t));
        } else {
            ConvertRow(from, Converted.data() + row, part.w);
        }
    }
}

PortRect PlaceNow() {
    int width = 0;
    int height = 0;
    if (!DevOutputSize(&width, &height)) return PortRect{0, 0, 0, 0};
    return PortPictureRect(width, height, ScalingWhole());
}

// Hands the picture to the device: `changed` as PortPresent found it, or null for all of it.
void Show(const PortRect* changed, bool newFrame) {
    const PortRect place = PlaceNow();
    if (!Placed || !SameRect(place, Place)) changed = nullptr;  // a new place is drawn whole
    Place = place;
    Placed = true;
    if (!HasFormat || Converted.empty()) {
        DevShowPicture(PortPicture{nullptr, 0, 0}, place, nullptr, newFrame);
        return;
    }
    const uint32_t* pixels = Converted.data();
    if (Overlay != nullptr) {
        // A port screen draws over a copy; the game's own picture stays as it was drawn.
        Composed = Converted;
        Overlay(Composed.data(), Width, Height, Format, OverlayContext);
        pixels = Composed.data();
        changed = nullptr;
    }
    DevShowPicture(PortPicture{pixels, Width, Height}, place, changed, newFrame);
}

}  // namespace

PortRect PortFitRect(int outputWidth, int outputHeight) {
    PortRect rect{0, 0, outputWidth, outputHeight};
    if (outputWidth <= 0 || outputHeight <= 0) {
        return PortRect{0, 0, 0, 0};
    }
    // Widen in 64-bit so a huge output cannot overflow the products.
    if (static_cast<int64_t>(outputWidth) * 3 > static_cast<int64_t>(outputHeight) * 4) {
        rect.w = static_cast<int>(static_cast<int64_t>(outputHeight) * 4 / 3);  // bars left and right
    } else {
        rect.h = static_cast<int>(static_cast<int64_t>(outputWidth) * 3 / 4);  // bars above and below
    }
    rect.x = (outputWidth - rect.w) / 2;
    rect.y = (outputHeight - rect.h) / 2;
    return rect;
}

PortRect PortPictureRect(int outputWidth, int outputHeight, bool wholeScale) {
    if (!wholeScale) {
        return PortFitRect(outputWidth, outputHeight);
    }
    const int scale = std::min(outputWidth / SCREEN_UNIT_WIDTH, outputHeight / SCREEN_UNIT_HEIGHT);
    if (scale < 1) {
        return PortFitRect(outputWidth, outputHeight);  // smaller than the screen itself: fill it
    }
    const int w = SCREEN_UNIT_WIDTH * scale;
    const int h = SCREEN_UNIT_HEIGHT * scale;
    return PortRect{(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

namespace {

// Rows are compared eight pixels at a time, as 64-bit words: the C library's memcmp goes byte by byte
// in the browser's build, where this comparison of every frame with the one before came to a third of
// the time of a frame.
uint64_t Word(const uint8_t* at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The first column where two rows differ, or `width` when none does.
int FirstDifference(const uint8_t* a, const uint8_t* b, int width) {
    int x = 0;
    while (x + 8 <= width && Word(a + x) == Word(b + x)) x += 8;
    while (x < width && a[x] == b[x]) ++x;
    return x;
}

// The last column where two rows differ, given that one does.
int LastDifference(const uint8_t* a, const uint8_t* b, int width) {
    int end = width;  // columns from `end` on are the same
    while (end >= 8 && Word(a + end - 8) == Word(b + end - 8)) end -= 8;
    while (a[end - 1] == b[end - 1]) --end;
    return end - 1;
}

}  // namespace

PortRect PortChangedPart(const uint8_t* pixels, const uint8_t* before, int width, int height, int pitch) {
    int left = width;
    int right = 0;
    int top = height;
    int bottom = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* now = pixels + static_cast<ptrdiff_t>(y) * pitch;
        const uint8_t* then = before + static_cast<ptrdiff_t>(y) * width;
        const int first = FirstDifference(now, then, width);
        if (first == width) {
            continue;
        }
        const int last = LastDifference(now, then, width);
        left = std::min(left, first);
        right = std::max(right, last + 1);
        top = std::min(top, y);
        bottom = y + 1;
    }
    return top < bottom ? PortRect{left, top, right - left, bottom - top} : PortRect{0, 0, 0, 0};
}

void PortPresent(const uint8_t* pixels, int width, int height, int pitch, const PalEntry palette[256], bool newFrame) {
    // The frame ends as its picture starts to be shown: the recorder and the playback still see the one
    // before.
    if (newFrame) FramesShown();
    if (pixels == nullptr || palette == nullptr || width <= 0 || height <= 0 || pitch < width) return;
    // What changed since the picture the device has: nothing, some pixels, or everything (a new size or
    // new colours).
    const PortFrame& before = PortShownFrame();
    const bool sameSize = ShownOnDisplay() && before.width == width && before.height == height;
    HasFormat = DevPictureFormat(&Format);
    const bool recoloured = HasFormat && UpdateColours(palette);
    const bool whole = !HasFormat || recoloured || !sameSize || Width != width || Height != height;
    const PortRect part =
        whole ? PortRect{0, 0, width, height} : PortChangedPart(pixels, before.pixels.data(), width, height, pitch);
    ShownKeep(pixels, width, height, pitch, palette, newFrame);
    if (HasFormat) {
        Width = width;
        Height = height;
        Converted.resize(size_t(width) * size_t(height));
        Convert(part);
    } else {
        Converted.clear();
        Width = 0;
        Height = 0;
    }
    Show(whole ? nullptr : &part, newFrame);
}

void PortRedraw() {
    if (ShownOnDisplay() && !Converted.empty() && DevPictureFormat(&Format)) {
        // The device may show another format now (a new texture): the picture in it.
        if (UpdateColours(PortShownFrame().palette)) Convert(PortRect{0, 0, Width, Height});
        HasFormat = true;
    }
    Show(nullptr, false);
}

void PictureSetOverlay(PictureOverlay overlay, void* context) {
    Overlay = overlay;
    OverlayContext = context;
}

void PictureSetLift(int level) {
    const int lift = level < 0 ? 0 : level >= LIFTS ? LIFTS - 1 : level;
    if (lift == Lift && Lifted[255] == 255) return;
    Lift = lift;
    MakeLifted();
    // The colours are made again for the next picture, and the shown one converted again with them.
    ColoursMade = false;
}

uint8_t PictureLiftOf(uint8_t value) {
    if (Lifted[255] != 255) MakeLifted();
    return Lifted[value];
}

void PictureForget() {
    Converted.clear();
    Composed.clear();
    Width = 0;
    Height = 0;
    ColoursMade = false;
    Placed = false;
}

void PictureReset() {
    PictureForget();
    HasFormat = false;
    PictureSetLift(0);
    PictureSetOverlay(nullptr, nullptr);
}
