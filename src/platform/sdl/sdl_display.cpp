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
SDL_Texture* Frame;  // ARGB8888, the size of the display mode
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

void UpdateColourTable(const PalEntry palette[256]) {
    bool changed = !TableValid;
    for (int i = 0; i < 256 && !changed; ++i) {
        changed = !SameColours(palette[i], TablePalette[i]);
    }
    if (!changed) {
        return;
    }
    for (int i = 0; i < 256; ++i) {
        TablePalette[i] = palette[i];
        ColourTable[i] = 0xFF000000u | (static_cast<uint32_t>(palette[i].red) << 16) |
                         (static_cast<uint32_t>(palette[i].green) << 8) | palette[i].blue;
    }
    TableValid = true;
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
    Frame = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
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
    UpdateColourTable(palette);
    KeepShown(pixels, width, height, pitch, palette);
    void* texels = nullptr;
    int texturePitch = 0;
    if (SDL_LockTexture(Frame, nullptr, &texels, &texturePitch) != 0) {
        ReportSdl("SDL_LockTexture");
        return;
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = pixels + static_cast<ptrdiff_t>(y) * pitch;
        uint32_t* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texels) +
                                                   static_cast<ptrdiff_t>(y) * texturePitch);
        for (int x = 0; x < width; ++x) {
            to[x] = ColourTable[from[x]];
        }
    }
    SDL_UnlockTexture(Frame);
    FrameShown = true;
    SdlRedraw();
}

void DevDisplayClose() {
    SdlDisplayDestroy();
}
