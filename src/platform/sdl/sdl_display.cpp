// The display: the 8-bit logical screen goes through the palette into one streaming texture, which is
// drawn with nearest sampling into the largest 4:3 area of the window, black bars around it.
#include <cstring>
#include <string>
#include <vector>
#include "platform/debug.h"
#include "platform/device.h"
#include "platform/sdl/sdl_device.h"

namespace {

SDL_Renderer* Renderer;
SDL_Texture* Frame;  // 32-bit colours in FrameFormat, the size of the display mode
uint32_t FrameFormat;
int FrameWidth;
int FrameHeight;
bool FrameShown;  // the texture holds a presented frame

// The last presented picture as palette indices with its palette, for screenshots.
std::vector<uint8_t> ShownPixels;
int ShownWidth;
int ShownHeight;
PalEntry ShownPalette[256];

// The palette as texture colours, rebuilt only when the palette differs from the one it was made of.
uint32_t ColourTable[256];
PalEntry TablePalette[256];
bool TableValid;

void ReportSdl(const char* what) {
    std::string text = what;
    text += ": ";
    text += SDL_GetError();
    DebugOut(text.c_str());
}

bool SameColours(const PalEntry& a, const PalEntry& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Answers whether the table changed.
bool UpdateColourTable(const PalEntry palette[256]) {
    bool changed = !TableValid;
    for (int i = 0; i < 256 && !changed; ++i) {
        changed = !SameColours(palette[i], TablePalette[i]);
    }
    if (!changed) {
        return false;
    }
    const bool redLow = FrameFormat == SDL_PIXELFORMAT_ABGR8888;
    for (int i = 0; i < 256; ++i) {
        TablePalette[i] = palette[i];
        const uint32_t high = redLow ? palette[i].blue : palette[i].red;
        const uint32_t low = redLow ? palette[i].red : palette[i].blue;
        ColourTable[i] = 0xFF000000u | (high << 16) | (static_cast<uint32_t>(palette[i].green) << 8) | low;
    }
    TableValid = true;
    return true;
}

// One row through the table, eight indices read at a time.
void ConvertRow(const uint8_t* from, uint32_t* to, int width) {
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        uint64_t v;
        std::memcpy(&v, from + x, sizeof v);
        to[x] = ColourTable[v & 0xFF];
        to[x + 1] = ColourTable[(v >> 8) & 0xFF];
        to[x + 2] = ColourTable[(v >> 16) & 0xFF];
        to[x + 3] = ColourTable[(v >> 24) & 0xFF];
        to[x + 4] = ColourTable[(v >> 32) & 0xFF];
        to[x + 5] = ColourTable[(v >> 40) & 0xFF];
        to[x + 6] = ColourTable[(v >> 48) & 0xFF];
        to[x + 7] = ColourTable[v >> 56];
    }
    for (; x < width; ++x) {
        to[x] = ColourTable[from[x]];
    }
}

// Seconds one upload of a mode-size frame takes in `format`, the best of three; a huge value when the
// renderer refuses the format.
double UploadSeconds(uint32_t format, int width, int height) {
    SDL_Texture* probe = SDL_CreateTexture(Renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (probe == nullptr) {
        SDL_ClearError();
        return 1e9;
    }
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        void* texels = nullptr;
        int pitch = 0;
        const uint64_t start = SDL_GetPerformanceCounter();
        if (SDL_LockTexture(probe, nullptr, &texels, &pitch) != 0) {
            SDL_ClearError();
            break;
        }
        std::memset(texels, 0, static_cast<size_t>(pitch) * static_cast<size_t>(height));
        SDL_UnlockTexture(probe);
        const uint64_t ticks = SDL_GetPerformanceCounter() - start;
        const double seconds = static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
        best = seconds < best ? seconds : best;
    }
    SDL_DestroyTexture(probe);
    return best;
}

// The byte order of the texture's colours. Some renderers take one order as it is and reorder every
// pixel of the other on each upload, several times slower, so the one that uploads faster here is used.
uint32_t ChooseFrameFormat(int width, int height) {
    const double argb = UploadSeconds(SDL_PIXELFORMAT_ARGB8888, width, height);
    const double abgr = UploadSeconds(SDL_PIXELFORMAT_ABGR8888, width, height);
    return abgr < argb ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888;
}

// Whether the picture and its colours are those the window shows already.
bool SameAsShown(const uint8_t* pixels, int width, int height, int pitch) {
    if (!FrameShown || ShownWidth != width || ShownHeight != height) {
        return false;
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t* shown = ShownPixels.data() + static_cast<size_t>(y) * width;
        if (std::memcmp(shown, pixels + static_cast<ptrdiff_t>(y) * pitch, static_cast<size_t>(width)) != 0) {
            return false;
        }
    }
    return true;
}

// One texture of the mode's size, made again only when the size changes.
bool EnsureFrame(int width, int height) {
    if (Renderer == nullptr) {
        return false;
    }
    if (Frame != nullptr && FrameWidth == width && FrameHeight == height) {
        return true;
    }
    if (Frame != nullptr) {
        SDL_DestroyTexture(Frame);
        Frame = nullptr;
    }
    FrameShown = false;
    TableValid = false;
    FrameFormat = ChooseFrameFormat(width, height);
    Frame = SDL_CreateTexture(Renderer, FrameFormat, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (Frame == nullptr) {
        ReportSdl("SDL_CreateTexture");
        return false;
    }
    SDL_SetTextureScaleMode(Frame, SDL_ScaleModeNearest);
    FrameWidth = width;
    FrameHeight = height;
    return true;
}

void KeepShown(const uint8_t* pixels, int width, int height, int pitch, const PalEntry palette[256]) {
    ShownWidth = width;
    ShownHeight = height;
    ShownPixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        std::memcpy(ShownPixels.data() + static_cast<size_t>(y) * width, pixels + static_cast<ptrdiff_t>(y) * pitch,
                    static_cast<size_t>(width));
    }
    std::memcpy(ShownPalette, palette, sizeof ShownPalette);
}

bool ModeOffered(int width, int height, int bitsPerPixel) {
    return bitsPerPixel == 8 && ((width == 320 && height == 240) || (width == 640 && height == 480));
}

}  // namespace

SDL_Rect SdlFitRect(int outputWidth, int outputHeight) {
    SDL_Rect rect{0, 0, outputWidth, outputHeight};
    if (outputWidth <= 0 || outputHeight <= 0) {
        return SDL_Rect{0, 0, 0, 0};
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

void SdlRedraw() {
    if (Renderer == nullptr) {
        return;
    }
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(Renderer, &width, &height) != 0) {
        return;
    }
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    if (Frame != nullptr && FrameShown) {
        const SDL_Rect area = SdlFitRect(width, height);
        SDL_RenderCopy(Renderer, Frame, nullptr, &area);
    }
    SDL_RenderPresent(Renderer);
}

bool SdlShownPicture(std::vector<uint8_t>* pixels, int* width, int* height, PalEntry palette[256]) {
    if (ShownPixels.empty()) {
        return false;
    }
    // The doubled display shows each pixel of the logical screen as a 2x2 block: one of each is taken.
    const int step = ShownWidth >= 640 && ShownHeight >= 480 ? 2 : 1;
    *width = ShownWidth / step;
    *height = ShownHeight / step;
    pixels->resize(static_cast<size_t>(*width) * static_cast<size_t>(*height));
    for (int y = 0; y < *height; ++y) {
        const uint8_t* from = ShownPixels.data() + static_cast<size_t>(y) * step * ShownWidth;
        uint8_t* to = pixels->data() + static_cast<size_t>(y) * *width;
        for (int x = 0; x < *width; ++x) {
            to[x] = from[x * step];
        }
    }
    std::memcpy(palette, ShownPalette, sizeof ShownPalette);
    return true;
}

void SdlDisplayDestroy() {
    if (Frame != nullptr) {
        SDL_DestroyTexture(Frame);
        Frame = nullptr;
    }
    if (Renderer != nullptr) {
        SDL_DestroyRenderer(Renderer);
        Renderer = nullptr;
    }
    FrameWidth = 0;
    FrameHeight = 0;
    FrameShown = false;
    TableValid = false;
    ShownPixels.clear();
    ShownWidth = 0;
    ShownHeight = 0;
}

bool DevDisplayOpen() {
    if (Renderer != nullptr) {
        return true;
    }
    if (SdlMainWindow == nullptr) {
        DebugOut("DevDisplayOpen: no window");
        return false;
    }
    // Any renderer will do, the software one included; the game paces itself, so no vsync.
    Renderer = SDL_CreateRenderer(SdlMainWindow, -1, 0);
    if (Renderer == nullptr) {
        ReportSdl("SDL_CreateRenderer");
        return false;
    }
    SdlRedraw();  // black until the first frame
    return true;
}

bool DevDisplayMode(int width, int height, int bitsPerPixel) {
    if (!ModeOffered(width, height, bitsPerPixel)) {
        return false;
    }
    // Both modes are scaled to the screen, so both are always offered; the texture follows the mode.
    if (Renderer != nullptr) {
        EnsureFrame(width, height);
    }
    return true;
}

bool DevRefreshRate(uint32_t* hz) {
    if (hz == nullptr || SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return false;
    }
    int display = SdlMainWindow != nullptr ? SDL_GetWindowDisplayIndex(SdlMainWindow) : 0;
    if (display < 0) {
        display = 0;
    }
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) {
        mode = SDL_DisplayMode{};
        if (SDL_GetDesktopDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) {
            SDL_ClearError();
            return false;
        }
    }
    *hz = static_cast<uint32_t>(mode.refresh_rate);
    return true;
}

void DevPresent(const uint8_t* pixels, int width, int height, int pitch, const PalEntry palette[256],
                bool newFrame) {
    // A palette change alone recolours every pixel just the same; a new picture ends a frame.
    if (newFrame) {
        SdlRecordFrameEnd();
    }
    if (pixels == nullptr || palette == nullptr || width <= 0 || height <= 0 || pitch < width ||
        !EnsureFrame(width, height)) {
        return;
    }
    const bool recoloured = UpdateColourTable(palette);
    if (!recoloured && SameAsShown(pixels, width, height, pitch)) {
        return;  // the window shows this picture already: nothing to convert, upload or draw
    }
    KeepShown(pixels, width, height, pitch, palette);
    void* texels = nullptr;
    int texturePitch = 0;
    if (SDL_LockTexture(Frame, nullptr, &texels, &texturePitch) != 0) {
        ReportSdl("SDL_LockTexture");
        return;
    }
    for (int y = 0; y < height; ++y) {
        uint32_t* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texels) +
                                                   static_cast<ptrdiff_t>(y) * texturePitch);
        ConvertRow(pixels + static_cast<ptrdiff_t>(y) * pitch, to, width);
    }
    SDL_UnlockTexture(Frame);
    FrameShown = true;
    SdlRedraw();
}

void DevDisplayClose() {
    SdlDisplayDestroy();
}
