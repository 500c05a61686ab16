// The display: the 8-bit logical screen goes through the palette onto the window, nearest-scaled into
// the largest 4:3 area (or, by the player's choice, the largest whole multiple of 320x240), black around
// it. Two ways, chosen when the display opens (sdl_present.h): a streaming texture that the renderer
// scales, where a graphics card does that for nothing; or, where OpenGL runs on the processor, our own
// conversion and scaling straight into the window's surface, which costs a fraction of the same work
// done by a software rasteriser.
#include <SDL_opengl.h>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "platform/debug.h"
#include "platform/device.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_present.h"

namespace {

SdlPresentPath Path = SDL_PRESENT_NONE;

// The texture path.
SDL_Renderer* Renderer;
SDL_Texture* Frame;  // 32-bit colours in the table's format, the size of the display mode
int FrameWidth;
int FrameHeight;

// The surface path: the window surface last drawn into, and where the picture went on it. A new
// surface (after a resize) or a new place is drawn whole, black around the picture.
SDL_Surface* DrawnSurface;
SDL_Rect DrawnArea;

// The last presented picture as palette indices with its palette; the screenshots' source, and what is
// shown again when the window needs it.
std::vector<uint8_t> ShownPixels;
int ShownWidth;
int ShownHeight;
PalEntry ShownPalette[256];
bool FrameShown;  // a presented picture is on the window (or in the texture)

// The palette as pixels of the output's format, rebuilt only when the palette or the format changes.
uint32_t ColourTable[256];
PalEntry TablePalette[256];
uint32_t TableFormat;  // SDL_PIXELFORMAT_UNKNOWN: no table yet

void ReportSdl(const char* what) {
    std::string text = what;
    text += ": ";
    text += SDL_GetError();
    DebugOut(text.c_str());
}

bool SameColours(const PalEntry& a, const PalEntry& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Answers whether the table changed. False as well when the format cannot be used (the table is then
// left unmade).
bool UpdateColourTable(const PalEntry palette[256], uint32_t format) {
    bool changed = TableFormat != format;
    for (int i = 0; i < 256 && !changed; ++i) {
        changed = !SameColours(palette[i], TablePalette[i]);
    }
    if (!changed) {
        return false;
    }
    SDL_PixelFormat* pixelFormat = SDL_AllocFormat(format);
    if (pixelFormat == nullptr) {
        ReportSdl("SDL_AllocFormat");
        TableFormat = SDL_PIXELFORMAT_UNKNOWN;
        return false;
    }
    for (int i = 0; i < 256; ++i) {
        TablePalette[i] = palette[i];
        ColourTable[i] = SDL_MapRGBA(pixelFormat, palette[i].red, palette[i].green, palette[i].blue, 255);
    }
    SDL_FreeFormat(pixelFormat);
    TableFormat = format;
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

// ---- The texture path ----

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
    const uint32_t format = ChooseFrameFormat(width, height);
    Frame = SDL_CreateTexture(Renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (Frame == nullptr) {
        ReportSdl("SDL_CreateTexture");
        return false;
    }
    SDL_SetTextureScaleMode(Frame, SDL_ScaleModeNearest);
    FrameWidth = width;
    FrameHeight = height;
    return true;
}

// The shown picture into the texture.
bool UploadShown() {
    if (!EnsureFrame(ShownWidth, ShownHeight)) {
        return false;
    }
    uint32_t format = SDL_PIXELFORMAT_UNKNOWN;
    SDL_QueryTexture(Frame, &format, nullptr, nullptr, nullptr);
    UpdateColourTable(ShownPalette, format);
    if (TableFormat != format) {
        return false;
    }
    void* texels = nullptr;
    int texturePitch = 0;
    if (SDL_LockTexture(Frame, nullptr, &texels, &texturePitch) != 0) {
        ReportSdl("SDL_LockTexture");
        return false;
    }
    for (int y = 0; y < ShownHeight; ++y) {
        ConvertRow(
            ShownPixels.data() + static_cast<size_t>(y) * ShownWidth,
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texels) + static_cast<ptrdiff_t>(y) * texturePitch),
            ShownWidth);
    }
    SDL_UnlockTexture(Frame);
    return true;
}

void DrawTexture() {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(Renderer, &width, &height) != 0) {
        return;
    }
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    if (Frame != nullptr && FrameShown) {
        const SDL_Rect area = SdlPictureRect(width, height, SdlWholeScale());
        SDL_RenderCopy(Renderer, Frame, nullptr, &area);
    }
    SDL_RenderPresent(Renderer);
}

// ---- The surface path ----

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// The shown picture onto the window's surface: its `changed` part (in picture pixels), or with `whole`,
// or when the surface or the picture's place is new, the whole window.
void DrawSurface(bool whole, const SDL_Rect& changed) {
    // SDL makes the surface again after the window's size changed; this hands out the current one.
    SDL_Surface* surface = SDL_GetWindowSurface(SdlMainWindow);
    if (surface == nullptr) {
        ReportSdl("SDL_GetWindowSurface");
        return;
    }
    const SDL_Rect area = SdlPictureRect(surface->w, surface->h, SdlWholeScale());
    whole = whole || surface != DrawnSurface || !SameRect(area, DrawnArea);
    if (FrameShown) {
        UpdateColourTable(ShownPalette, surface->format->format);
    }
    const bool picture = FrameShown && TableFormat == surface->format->format && area.w > 0 && area.h > 0;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        ReportSdl("SDL_LockSurface");
        return;
    }
    if (whole) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    }
    SDL_Rect drawn{0, 0, 0, 0};
    if (picture) {
        uint8_t* at = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(area.y) * surface->pitch +
                      static_cast<ptrdiff_t>(area.x) * 4;
        drawn = SdlScaleIndexed(ShownPixels.data(), ShownWidth, ShownHeight, ShownWidth, ColourTable, at,
                                surface->pitch, area.w, area.h, whole ? nullptr : &changed);
        drawn.x += area.x;
        drawn.y += area.y;
    }
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    // Only what was drawn goes to the window system.
    int sent = 0;
    if (whole) {
        sent = SDL_UpdateWindowSurface(SdlMainWindow);
    } else if (drawn.w > 0 && drawn.h > 0) {
        sent = SDL_UpdateWindowSurfaceRects(SdlMainWindow, &drawn, 1);
    }
    if (sent != 0) {
        ReportSdl("SDL_UpdateWindowSurface");
        DrawnSurface = nullptr;  // drawn whole next time
        return;
    }
    DrawnSurface = surface;
    DrawnArea = area;
}

// The window's own surface for the surface path: 32-bit pixels that SDL hands to the window system as
// they are. SDL would otherwise stand in for a window system without such surfaces with an OpenGL
// texture, which is the texture path again with one more copy.
bool OpenSurface() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(SdlMainWindow);
    if (surface == nullptr) {
        ReportSdl("SDL_GetWindowSurface");
        return false;
    }
    if (surface->format->BytesPerPixel != 4) {
        DebugOut("the window's surface is not 32-bit; presenting through a texture");
        return false;
    }
    Path = SDL_PRESENT_SURFACE;
    DrawnSurface = nullptr;
    return true;
}

// ---- Choosing the path ----

enum class Wanted { Either, Texture, Surface };

Wanted WantedPath() {
    const char* value = std::getenv("VELMORA_PRESENT");
    if (value == nullptr || *value == 0) {
        return Wanted::Either;
    }
    if (std::strcmp(value, "texture") == 0) {
        return Wanted::Texture;
    }
    if (std::strcmp(value, "surface") == 0) {
        return Wanted::Surface;
    }
    DebugOut("VELMORA_PRESENT is neither texture nor surface; the display chooses");
    return Wanted::Either;
}

// Whether the renderer draws on the processor: SDL's own software renderer, or OpenGL on a software
// rasteriser, which the OpenGL renderers' current context names.
bool RendererOnProcessor(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) {
        return false;
    }
    if (std::strcmp(info.name, "software") == 0) {
        return true;
    }
    if (std::strncmp(info.name, "opengl", 6) != 0 || SDL_GL_GetCurrentContext() == nullptr) {
        return false;
    }
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = getString != nullptr ? getString(GL_RENDERER) : nullptr;
    return name != nullptr && SdlSoftwareRasteriser(reinterpret_cast<const char*>(name));
}

SDL_Renderer* CreateRenderer() {
    // Any renderer will do, the software one included; the game paces itself, so no vsync.
    SDL_Renderer* renderer = SDL_CreateRenderer(SdlMainWindow, -1, 0);
    if (renderer == nullptr) {
        ReportSdl("SDL_CreateRenderer");
    }
    return renderer;
}

}  // namespace

bool SdlSoftwareRasteriser(const char* glRenderer) {
    if (glRenderer == nullptr) {
        return false;
    }
    std::string name = glRenderer;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "gdi generic"}) {
        if (name.find(software) != std::string::npos) {
            return true;
        }
    }
    return false;
}

SdlPresentPath SdlPresentPathInUse() { return Path; }

void SdlRedraw() {
    if (Path == SDL_PRESENT_TEXTURE) {
        DrawTexture();
    } else if (Path == SDL_PRESENT_SURFACE) {
        DrawSurface(true, SDL_Rect{0, 0, 0, 0});
    }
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
    Path = SDL_PRESENT_NONE;
    DrawnSurface = nullptr;
    FrameWidth = 0;
    FrameHeight = 0;
    FrameShown = false;
    TableFormat = SDL_PIXELFORMAT_UNKNOWN;
    ShownPixels.clear();
    ShownWidth = 0;
    ShownHeight = 0;
}

namespace {

// The display is open: the developers' channel hears which way the frames go (VELMORA_DEBUG=1 prints
// it), and the window shows black until the first frame.
bool Opened() {
    DebugOut(Path == SDL_PRESENT_SURFACE ? "display: presenting through the window surface"
                                         : "display: presenting through a texture");
    SdlRedraw();
    return true;
}

}  // namespace

bool DevDisplayOpen() {
    if (Path != SDL_PRESENT_NONE) {
        return true;
    }
    if (SdlMainWindow == nullptr) {
        DebugOut("DevDisplayOpen: no window");
        return false;
    }
    SdlLoadScaleChoice();
    const Wanted wanted = WantedPath();
    if (wanted == Wanted::Surface && OpenSurface()) {
        return Opened();
    }
    Renderer = CreateRenderer();
    if (wanted == Wanted::Either && (Renderer == nullptr || RendererOnProcessor(Renderer))) {
        // Where the renderer draws on the processor, our own scaling into the window is far cheaper.
        if (Renderer != nullptr) {
            SDL_DestroyRenderer(Renderer);
            Renderer = nullptr;
        }
        if (OpenSurface()) {
            return Opened();
        }
        Renderer = CreateRenderer();
    }
    if (Renderer == nullptr) {
        return false;
    }
    Path = SDL_PRESENT_TEXTURE;
    return Opened();
}

bool DevDisplayMode(int width, int height, int bitsPerPixel) {
    if (!ModeOffered(width, height, bitsPerPixel)) {
        return false;
    }
    // Both modes are scaled to the screen, so both are always offered; the texture follows the mode.
    if (Path == SDL_PRESENT_TEXTURE) {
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

void DevPresent(const uint8_t* pixels, int width, int height, int pitch, const PalEntry palette[256], bool newFrame) {
    // A palette change alone recolours every pixel just the same; a new picture ends a frame.
    if (newFrame) {
        SdlRecordFrameEnd();
    }
    if (pixels == nullptr || palette == nullptr || width <= 0 || height <= 0 || pitch < width ||
        Path == SDL_PRESENT_NONE) {
        return;
    }
    // What changed since the picture on the window: nothing, some pixels, or everything (a new size or
    // new colours).
    SDL_Rect changed{0, 0, width, height};
    const bool sameColours = std::equal(palette, palette + 256, ShownPalette, SameColours);
    if (FrameShown && ShownWidth == width && ShownHeight == height && sameColours) {
        changed = SdlChangedPart(pixels, ShownPixels.data(), width, height, pitch);
        if (changed.w == 0) {
            return;  // the window shows this picture already: nothing to convert, upload or draw
        }
    }
    KeepShown(pixels, width, height, pitch, palette);
    if (Path == SDL_PRESENT_TEXTURE) {
        FrameShown = UploadShown();
        DrawTexture();
    } else {
        FrameShown = true;
        DrawSurface(false, changed);
    }
}

void DevDisplayClose() { SdlDisplayDestroy(); }
