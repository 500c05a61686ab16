// The display: the port layer's 32-bit picture goes onto the window, nearest-scaled into the place the
// layer gives (the largest 4:3 area, or the largest whole multiple of 320x240), black around it. Two
// ways, chosen when the display opens (sdl_present.h): a streaming texture that the renderer scales,
// where a graphics card does that for nothing; or, where OpenGL runs on the processor, our own scaling
// straight into the window's surface, which costs a fraction of the same work done by a software
// rasteriser.
#include <SDL_opengl.h>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "platform/debug.h"
#include "platform/device.h"
#include "platform/port/port.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_present.h"

namespace {

SdlPresentPath Path = SDL_PRESENT_NONE;

// The texture path.
SDL_Renderer* Renderer;
SDL_Texture* Frame;  // 32-bit colours in FrameFormat, the size of the display mode
int FrameWidth;
int FrameHeight;
uint32_t FrameFormat;  // chosen when the display opens; SDL_PIXELFORMAT_UNKNOWN before
bool FrameFilled;      // a picture is in the texture

// The surface path: the window surface last drawn into, and where the picture went on it. A new
// surface (after a resize) or a new place is drawn whole, black around the picture.
SDL_Surface* DrawnSurface;
SDL_Rect DrawnArea;

void ReportSdl(const char* what) {
    std::string text = what;
    text += ": ";
    text += SDL_GetError();
    DebugOut(text.c_str());
}

// An SDL pixel format as the layer's: 32 bits with 8 bits a colour channel; false for any other.
bool LayerFormat(const SDL_PixelFormat& format, PortPixelFormat* out) {
    if (format.BytesPerPixel != 4 || format.Rloss != 0 || format.Gloss != 0 || format.Bloss != 0) {
        return false;
    }
    *out = PortPixelFormat{format.Rshift, format.Gshift, format.Bshift, format.Amask};
    return true;
}

// The texture's format as the layer's, worked out when the display opens.
PortPixelFormat FramePixels;
bool FramePixelsUsable;

SDL_Rect Area(const PortRect& place) { return SDL_Rect{place.x, place.y, place.w, place.h}; }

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
    FrameFilled = false;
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

// The picture into the texture.
bool Upload(const PortPicture& picture) {
    if (!EnsureFrame(picture.width, picture.height)) {
        return false;
    }
    void* texels = nullptr;
    int texturePitch = 0;
    if (SDL_LockTexture(Frame, nullptr, &texels, &texturePitch) != 0) {
        ReportSdl("SDL_LockTexture");
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(picture.width) * sizeof(uint32_t);
    for (int y = 0; y < picture.height; ++y) {
        std::memcpy(static_cast<uint8_t*>(texels) + static_cast<ptrdiff_t>(y) * texturePitch,
                    picture.pixels + static_cast<size_t>(y) * static_cast<size_t>(picture.width), rowBytes);
    }
    SDL_UnlockTexture(Frame);
    return true;
}

void DrawTexture(const PortRect& place) {
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    if (Frame != nullptr && FrameFilled) {
        const SDL_Rect area = Area(place);
        SDL_RenderCopy(Renderer, Frame, nullptr, &area);
    }
    SDL_RenderPresent(Renderer);
}

// ---- The surface path ----

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// The picture onto the window's surface: its `changed` part (in picture pixels), or without one, or
// when the surface or the picture's place is new, the whole window.
void DrawSurface(const PortPicture& picture, const PortRect& place, const PortRect* changed) {
    // SDL makes the surface again after the window's size changed; this hands out the current one.
    SDL_Surface* surface = SDL_GetWindowSurface(SdlMainWindow);
    if (surface == nullptr) {
        ReportSdl("SDL_GetWindowSurface");
        return;
    }
    const SDL_Rect area = Area(place);
    const bool whole = changed == nullptr || surface != DrawnSurface || !SameRect(area, DrawnArea);
    const bool shows = picture.pixels != nullptr && area.w > 0 && area.h > 0;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        ReportSdl("SDL_LockSurface");
        return;
    }
    if (whole) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    }
    SDL_Rect drawn{0, 0, 0, 0};
    if (shows) {
        uint8_t* at = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(area.y) * surface->pitch +
                      static_cast<ptrdiff_t>(area.x) * 4;
        const SDL_Rect part = whole ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{changed->x, changed->y, changed->w, changed->h};
        drawn = SdlScalePicture(picture.pixels, picture.width, picture.height, at, surface->pitch, area.w, area.h,
                                whole ? nullptr : &part);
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
    PortPixelFormat format{};
    if (!LayerFormat(*surface->format, &format)) {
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
    FrameFormat = SDL_PIXELFORMAT_UNKNOWN;
    FramePixelsUsable = false;
    FrameFilled = false;
}

namespace {

// The display is open: the developers' channel hears which way the frames go (VELMORA_DEBUG=1 prints
// it), and the window shows black until the first frame.
bool Opened() {
    DebugOut(Path == SDL_PRESENT_SURFACE ? "display: presenting through the window surface"
                                         : "display: presenting through a texture");
    PortRedraw();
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
    FrameFormat = ChooseFrameFormat(640, 480);
    SDL_PixelFormat* pixelFormat = SDL_AllocFormat(FrameFormat);
    FramePixelsUsable = pixelFormat != nullptr && LayerFormat(*pixelFormat, &FramePixels);
    SDL_FreeFormat(pixelFormat);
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

bool DevPictureFormat(PortPixelFormat* out) {
    if (Path == SDL_PRESENT_TEXTURE) {
        *out = FramePixels;
        return FramePixelsUsable;
    }
    if (Path == SDL_PRESENT_SURFACE) {
        SDL_Surface* surface = SDL_GetWindowSurface(SdlMainWindow);
        return surface != nullptr && LayerFormat(*surface->format, out);
    }
    return false;
}

bool DevOutputSize(int* width, int* height) {
    if (Path == SDL_PRESENT_TEXTURE) {
        return SDL_GetRendererOutputSize(Renderer, width, height) == 0;
    }
    if (Path == SDL_PRESENT_SURFACE) {
        SDL_Surface* surface = SDL_GetWindowSurface(SdlMainWindow);
        if (surface == nullptr) {
            return false;
        }
        *width = surface->w;
        *height = surface->h;
        return true;
    }
    return false;
}

void DevShowPicture(const PortPicture& picture, const PortRect& place, const PortRect* changed, bool) {
    if (Path == SDL_PRESENT_NONE || (changed != nullptr && changed->w == 0)) {
        return;  // no display, or the window shows this picture already: nothing to upload or draw
    }
    if (Path == SDL_PRESENT_TEXTURE) {
        FrameFilled = picture.pixels != nullptr && Upload(picture);
        DrawTexture(place);
    } else {
        DrawSurface(picture, place, changed);
    }
}

void DevDisplayClose() { SdlDisplayDestroy(); }
