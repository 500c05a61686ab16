// velmora-bench-present: the presentation of the 320x240 and the 640x480 screen on the SDL device in a
// real window: the whole present (convert, scale, hand to the window system, show) the way the display
// opened (VELMORA_PRESENT=surface or texture forces one), side by side with the pieces it is made of.
//
//   present     the whole present through the port layer, PortPresent, as the platform core calls it once
//               a frame (the layer converts, the device scales and shows): every pixel
//               new (two pictures in turn), the play view alone new (160x160 of the screen, as in
//               play), or only the colours new (a fade step); filling the 4:3 area or whole-number
//               scaled. The process's CPU time, all its threads (a software rasteriser's included).
//   scale only  the window-surface path's scaler alone (the layer's 32-bit picture), into memory the size
//               of the window's area
//
// and, where the display presents through a texture, the texture path's pieces:
//
//   ours        the palette as a 256-entry table of window colours, each pixel converted straight into
//               the locked streaming texture, which uploads it on unlock
//   ours, 8     the same conversion reading eight indices with one load
//   SDL's path  an 8-bit SDL surface with the palette, blitted by SDL into a 32-bit surface, uploaded
//               with SDL_UpdateTexture
//   copy        a plain copy of the output's bytes (the memory limit); "copy + upload" also puts them
//               in the texture
//   device      SDL's path followed by the same drawing of the window as the device's
// Each with a texture of 32-bit colours in two byte orders (ARGB8888 and ABGR8888), since which one a
// renderer takes without reordering every pixel depends on the renderer; and the conversions alone,
// into memory.
//
// Needs a display: run it under xvfb-run, with the screen size to measure.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "graphics/graphics.h"
#include "platform/device.h"
#include "platform/port/picture.h"
#include "platform/port/port.h"
#include "platform/port/scaling.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_present.h"
#include "platform/window.h"
#include "summary.h"

namespace {

struct Size {
    int width;
    int height;
};
constexpr Size SIZES[2] = {{320, 240}, {640, 480}};

// Texture formats: the one the device uses today (colour bytes B, G, R, A in memory), and the one whose
// bytes lie R, G, B, A. Which uploads faster depends on the renderer.
constexpr uint32_t FORMATS[2] = {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888};
const char* const FORMAT_NAMES[2] = {"ARGB8888", "ABGR8888"};

SDL_Renderer* Renderer = nullptr;
PalEntry Palette[256];

// A screen of palette indices of the given size: the game's pictures use every index, in no order that
// matters to a conversion one pixel at a time.
std::vector<uint8_t> Screen(const Size& size, uint32_t seed = 987654321u) {
    std::vector<uint8_t> pixels(size_t(size.width) * size_t(size.height));
    uint32_t r = seed;
    for (uint8_t& p : pixels) {
        r = r * 1664525u + 1013904223u;
        p = uint8_t(r >> 24);
    }
    return pixels;
}

SDL_Texture* StreamingTexture(const Size& size, uint32_t format) {
    if (Renderer == nullptr) {
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTexture(Renderer, format, SDL_TEXTUREACCESS_STREAMING, size.width, size.height);
    if (t != nullptr) {
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    }
    return t;
}

// ---- Our conversion, as the device does it ----

struct ColourTable {
    uint32_t colours[256];
    PalEntry madeFrom[256];
    bool valid = false;
    bool redLow = false;  // ABGR8888: red in the low byte
};

void UpdateTable(ColourTable* t, const PalEntry palette[256]) {
    bool changed = !t->valid;
    for (int i = 0; i < 256 && !changed; ++i) {
        changed = palette[i].red != t->madeFrom[i].red || palette[i].green != t->madeFrom[i].green ||
                  palette[i].blue != t->madeFrom[i].blue;
    }
    if (!changed) {
        return;
    }
    for (int i = 0; i < 256; ++i) {
        t->madeFrom[i] = palette[i];
        const uint32_t high = t->redLow ? palette[i].blue : palette[i].red;
        const uint32_t low = t->redLow ? palette[i].red : palette[i].blue;
        t->colours[i] = 0xFF000000u | high << 16 | uint32_t(palette[i].green) << 8 | low;
    }
    t->valid = true;
}

void ConvertRows(const ColourTable& t, const uint8_t* pixels, int width, int height, int pitch, void* texels,
                 int texturePitch) {
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = pixels + ptrdiff_t(y) * pitch;
        uint32_t* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texels) + ptrdiff_t(y) * texturePitch);
        for (int x = 0; x < width; ++x) {
            to[x] = t.colours[from[x]];
        }
    }
}

// Eight indices read with one load, then looked up and written one by one.
void ConvertRows8(const ColourTable& t, const uint8_t* pixels, int width, int height, int pitch, void* texels,
                  int texturePitch) {
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = pixels + ptrdiff_t(y) * pitch;
        uint32_t* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texels) + ptrdiff_t(y) * texturePitch);
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            uint64_t v;
            std::memcpy(&v, from + x, 8);
            to[x] = t.colours[v & 0xFF];
            to[x + 1] = t.colours[(v >> 8) & 0xFF];
            to[x + 2] = t.colours[(v >> 16) & 0xFF];
            to[x + 3] = t.colours[(v >> 24) & 0xFF];
            to[x + 4] = t.colours[(v >> 32) & 0xFF];
            to[x + 5] = t.colours[(v >> 40) & 0xFF];
            to[x + 6] = t.colours[(v >> 48) & 0xFF];
            to[x + 7] = t.colours[v >> 56];
        }
        for (; x < width; ++x) {
            to[x] = t.colours[from[x]];
        }
    }
}

using Converter = void (*)(const ColourTable&, const uint8_t*, int, int, int, void*, int);

void RunOurs(benchmark::State& state, Converter convert) {
    const Size size = SIZES[state.range(0)];
    const std::vector<uint8_t> screen = Screen(size);
    SDL_Texture* texture = StreamingTexture(size, FORMATS[state.range(1)]);
    if (texture == nullptr) {
        state.SkipWithError("no texture");
        return;
    }
    ColourTable table;
    table.redLow = state.range(1) == 1;
    for (auto _ : state) {
        UpdateTable(&table, Palette);
        void* texels = nullptr;
        int texturePitch = 0;
        if (SDL_LockTexture(texture, nullptr, &texels, &texturePitch) != 0) {
            state.SkipWithError("SDL_LockTexture failed");
            break;
        }
        convert(table, screen.data(), size.width, size.height, size.width, texels, texturePitch);
        SDL_UnlockTexture(texture);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size.width * size.height * 4);
    SDL_DestroyTexture(texture);
}

void BM_Ours(benchmark::State& state) { RunOurs(state, ConvertRows); }
void BM_Ours8(benchmark::State& state) { RunOurs(state, ConvertRows8); }

// The conversions alone, into memory: ours, eight at a time, and SDL's blit from the 8-bit surface.
void RunConvertOnly(benchmark::State& state, Converter convert) {
    const Size size = SIZES[state.range(0)];
    const std::vector<uint8_t> screen = Screen(size);
    std::vector<uint32_t> out(screen.size());
    ColourTable table;
    for (auto _ : state) {
        UpdateTable(&table, Palette);
        convert(table, screen.data(), size.width, size.height, size.width, out.data(), size.width * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size.width * size.height * 4);
}

void BM_ConvertOnly(benchmark::State& state) { RunConvertOnly(state, ConvertRows); }
void BM_ConvertOnly8(benchmark::State& state) { RunConvertOnly(state, ConvertRows8); }

// ---- SDL's own path ----

struct SdlPath {
    SDL_Surface* indexed = nullptr;
    SDL_Surface* argb = nullptr;
    SDL_Texture* texture = nullptr;
};

bool MakeSdlPath(const Size& size, uint32_t format, std::vector<uint8_t>* screen, SdlPath* p) {
    p->indexed = SDL_CreateRGBSurfaceWithFormatFrom(screen->data(), size.width, size.height, 8, size.width,
                                                    SDL_PIXELFORMAT_INDEX8);
    p->argb = SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, format);
    p->texture = StreamingTexture(size, format);
    // Without a renderer (the display presents through the window's surface) only the blit is there.
    if (p->indexed == nullptr || p->argb == nullptr || (p->texture == nullptr && Renderer != nullptr)) {
        return false;
    }
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i] = SDL_Color{Palette[i].red, Palette[i].green, Palette[i].blue, 255};
    }
    return SDL_SetPaletteColors(p->indexed->format->palette, colours, 0, 256) == 0;
}

void FreeSdlPath(SdlPath* p) {
    SDL_FreeSurface(p->indexed);
    SDL_FreeSurface(p->argb);
    if (p->texture != nullptr) {
        SDL_DestroyTexture(p->texture);
    }
}

bool SdlPathFrame(const SdlPath& p) {
    return p.texture != nullptr && SDL_BlitSurface(p.indexed, nullptr, p.argb, nullptr) == 0 &&
           SDL_UpdateTexture(p.texture, nullptr, p.argb->pixels, p.argb->pitch) == 0;
}

// Times `step` on a path made for the size of range(0) and the given format, counting the 32-bit pixels
// made when `countBytes`; skips with SDL's error when the path cannot be made or a step fails.
template <typename Step>
void TimeSdlPath(benchmark::State& state, uint32_t format, Step step, bool countBytes = true) {
    const Size size = SIZES[state.range(0)];
    std::vector<uint8_t> screen = Screen(size);
    SdlPath p;
    if (!MakeSdlPath(size, format, &screen, &p)) {
        state.SkipWithError(SDL_GetError());
        FreeSdlPath(&p);
        return;
    }
    for (auto _ : state) {
        if (!step(p)) {
            state.SkipWithError(SDL_GetError());
            break;
        }
    }
    if (countBytes) {
        state.SetBytesProcessed(int64_t(state.iterations()) * size.width * size.height * 4);
    }
    FreeSdlPath(&p);
}

// SDL's path uploads to a texture, and without a renderer (the window surface presents) there is none.
bool HaveRenderer(benchmark::State& state) {
    if (Renderer == nullptr) {
        state.SkipWithError("no renderer: the window surface presents here (VELMORA_PRESENT=texture times this)");
    }
    return Renderer != nullptr;
}

void BM_SdlPath(benchmark::State& state) {
    if (!HaveRenderer(state)) {
        return;
    }
    TimeSdlPath(state, FORMATS[state.range(1)], SdlPathFrame);
}

void BM_SdlBlitOnly(benchmark::State& state) {
    TimeSdlPath(state, FORMATS[0],
                [](const SdlPath& p) { return SDL_BlitSurface(p.indexed, nullptr, p.argb, nullptr) == 0; });
}

// ---- The memory limit ----

void BM_PlainCopy(benchmark::State& state) {
    const Size size = SIZES[state.range(0)];
    const size_t bytes = size_t(size.width) * size_t(size.height) * 4;
    std::vector<uint8_t> from(bytes, 0x5A);
    std::vector<uint8_t> to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_PlainCopyUpload(benchmark::State& state) {
    const Size size = SIZES[state.range(0)];
    const size_t rowBytes = size_t(size.width) * 4;
    std::vector<uint8_t> from(rowBytes * size_t(size.height), 0x5A);
    SDL_Texture* texture = StreamingTexture(size, FORMATS[state.range(1)]);
    if (texture == nullptr) {
        state.SkipWithError("no texture");
        return;
    }
    for (auto _ : state) {
        void* texels = nullptr;
        int texturePitch = 0;
        if (SDL_LockTexture(texture, nullptr, &texels, &texturePitch) != 0) {
            state.SkipWithError("SDL_LockTexture failed");
            break;
        }
        if (size_t(texturePitch) == rowBytes) {
            std::memcpy(texels, from.data(), from.size());
        } else {
            for (int y = 0; y < size.height; ++y) {
                std::memcpy(static_cast<uint8_t*>(texels) + ptrdiff_t(y) * texturePitch,
                            from.data() + size_t(y) * rowBytes, rowBytes);
            }
        }
        SDL_UnlockTexture(texture);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
    SDL_DestroyTexture(texture);
}

// ---- Whole presents: the device's, and SDL's path with the same drawing of the window ----

const char* PathName() { return SdlPresentPathInUse() == SDL_PRESENT_SURFACE ? "window surface" : "texture"; }

// What changes from one present to the next.
enum Change { CHANGE_ALL = 0, CHANGE_PLAY_VIEW = 1, CHANGE_COLOURS = 2 };
const char* const CHANGE_NAMES[3] = {"every pixel", "the play view", "the colours"};

// The device's whole present, as the game calls it at the end of a frame. Arguments: the size, whole
// scaling (0 off, 1 on) and what changes.
void BM_Present(benchmark::State& state) {
    const Size size = SIZES[state.range(0)];
    const bool whole = state.range(1) != 0;
    const Change change = static_cast<Change>(state.range(2));
    ScalingSet(whole);
    PortRedraw();
    std::vector<uint8_t> screens[2] = {Screen(size), Screen(size, 12345u)};
    if (change == CHANGE_PLAY_VIEW) {
        // Only the 160x160 play view at (80, 40) of the logical screen differs.
        const int k = size.width / 320;
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const bool view = x >= 80 * k && x < 240 * k && y >= 40 * k && y < 200 * k;
                if (!view) {
                    screens[1][size_t(y) * size.width + x] = screens[0][size_t(y) * size.width + x];
                }
            }
        }
    }
    PalEntry palettes[2][256];
    for (int i = 0; i < 256; ++i) {
        palettes[0][i] = Palette[i];
        palettes[1][i] = PalEntry{uint8_t(Palette[i].red / 2), uint8_t(Palette[i].green / 2),
                                  uint8_t(Palette[i].blue / 2), Palette[i].flags};
    }
    size_t i = 0;
    for (auto _ : state) {
        const bool colours = change == CHANGE_COLOURS;
        PortPresent(screens[colours ? 0 : i].data(), size.width, size.height, size.width, palettes[colours ? i : 0],
                    true);
        i ^= 1;
    }
    ScalingSet(false);
    PortRedraw();
}

// The surface path's scaler alone, into memory of the window's picture area (every pixel).
void BM_ScaleOnly(benchmark::State& state) {
    const Size size = SIZES[state.range(0)];
    int outW = 0;
    int outH = 0;
    SDL_GetWindowSize(SdlMainWindow, &outW, &outH);
    const PortRect area = PortPictureRect(outW, outH, state.range(1) != 0);
    const std::vector<uint8_t> screen = Screen(size);
    std::vector<uint32_t> picture(screen.size());
    for (size_t i = 0; i < screen.size(); ++i) {
        const PalEntry& e = Palette[screen[i]];
        picture[i] = 0xFF000000u | uint32_t(e.red) << 16 | uint32_t(e.green) << 8 | e.blue;
    }
    std::vector<uint32_t> out(size_t(area.w) * size_t(area.h));
    for (auto _ : state) {
        SdlScalePicture(picture.data(), size.width, size.height, reinterpret_cast<uint8_t*>(out.data()), area.w * 4,
                        area.w, area.h);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * area.w * area.h * 4);
}

void BM_SdlPathDrawn(benchmark::State& state) {
    if (!HaveRenderer(state)) {
        return;
    }
    TimeSdlPath(
        state, FORMATS[0],
        [](const SdlPath& p) {
            if (!SdlPathFrame(p)) {
                return false;
            }
            int w = 0;
            int h = 0;
            SDL_GetRendererOutputSize(Renderer, &w, &h);
            SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
            SDL_RenderClear(Renderer);
            const PortRect fit = PortFitRect(w, h);
            const SDL_Rect area{fit.x, fit.y, fit.w, fit.h};
            SDL_RenderCopy(Renderer, p.texture, nullptr, &area);
            SDL_RenderPresent(Renderer);
            return true;
        },
        false);
}

// Arguments: the size (0 320x240, 1 640x480) and, where there is a texture, its format (0 ARGB8888,
// 1 ABGR8888).
BENCHMARK(BM_ConvertOnly)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertOnly8)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SdlBlitOnly)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCopy)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ours)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ours8)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SdlPath)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCopyUpload)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SdlPathDrawn)->DenseRange(0, 1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScaleOnly)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);
// Arguments: size, whole-number scaling, what changes.
BENCHMARK(BM_Present)
    ->ArgsProduct({{0, 1}, {0, 1}, {CHANGE_ALL, CHANGE_PLAY_VIEW, CHANGE_COLOURS}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

// Both conversions, in both formats, must give the colours SDL's blit gives, or their times mean nothing.
bool ConversionsAgree() {
    const Size size = SIZES[0];
    std::vector<uint8_t> screen = Screen(size);
    bool ok = true;
    for (int f = 0; ok && f < 2; ++f) {
        SdlPath p;
        ok = MakeSdlPath(size, FORMATS[f], &screen, &p) && SDL_BlitSurface(p.indexed, nullptr, p.argb, nullptr) == 0;
        ColourTable table;
        table.redLow = f == 1;
        UpdateTable(&table, Palette);
        std::vector<uint32_t> a(screen.size());
        std::vector<uint32_t> b(screen.size());
        ConvertRows(table, screen.data(), size.width, size.height, size.width, a.data(), size.width * 4);
        ConvertRows8(table, screen.data(), size.width, size.height, size.width, b.data(), size.width * 4);
        for (int y = 0; ok && y < size.height; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(p.argb->pixels) + ptrdiff_t(y) * p.argb->pitch;
            ok = std::memcmp(row, a.data() + size_t(y) * size.width, size_t(size.width) * 4) == 0 &&
                 std::memcmp(row, b.data() + size_t(y) * size.width, size_t(size.width) * 4) == 0;
        }
        FreeSdlPath(&p);
    }
    return ok;
}

// Heap allocations on this thread per present: the device's whole present (SDL and the GL driver
// included), and our conversion and upload alone.
void PrintAllocations() {
    constexpr int FRAMES = 200;
    std::printf("\n== Allocations per frame (this thread, every library included)\n");
    for (int s = 0; s < 2; ++s) {
        const Size size = SIZES[s];
        const std::vector<uint8_t> screens[2] = {Screen(size), Screen(size, 12345u)};
        for (int i = 0; i < 4; ++i) {  // the texture and the driver's buffers are made on the first ones
            PortPresent(screens[i & 1].data(), size.width, size.height, size.width, Palette, true);
        }
        AllocCountStart();
        for (int i = 0; i < FRAMES; ++i) {
            PortPresent(screens[i & 1].data(), size.width, size.height, size.width, Palette, true);
        }
        const uint64_t device = AllocCountStop();
        const std::map<std::string, uint64_t> deviceCallers = AllocCallers();

        SDL_Texture* texture = StreamingTexture(size, FORMATS[0]);
        ColourTable table;
        uint64_t ours = 0;
        for (int round = 0; round < 2 && texture != nullptr; ++round) {
            AllocCountStart();
            for (int i = 0; i < FRAMES; ++i) {
                UpdateTable(&table, Palette);
                void* texels = nullptr;
                int pitch = 0;
                if (SDL_LockTexture(texture, nullptr, &texels, &pitch) == 0) {
                    ConvertRows(table, screens[i & 1].data(), size.width, size.height, size.width, texels, pitch);
                    SDL_UnlockTexture(texture);
                }
            }
            ours = AllocCountStop();  // the second round counts, after the first uploads
        }
        const std::map<std::string, uint64_t> oursCallers = AllocCallers();
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
        auto callers = [](const std::map<std::string, uint64_t>& byLibrary) {
            std::string text;
            for (const auto& [library, count] : byLibrary) {
                char figure[32];
                std::snprintf(figure, sizeof figure, " %.2f", double(count) / FRAMES);
                text += " " + library + figure;
            }
            return text.empty() ? std::string(" none") : text;
        };
        std::printf("%dx%d: the device's whole present %.2f a frame (by caller:%s)\n", size.width, size.height,
                    double(device) / FRAMES, callers(deviceCallers).c_str());
        std::printf("%dx%d: conversion and upload alone %.2f a frame (by caller:%s)\n", size.width, size.height,
                    double(ours) / FRAMES, callers(oursCallers).c_str());
    }
}

void PrintSummary(const CollectingReporter& r, uint32_t preferred) {
    std::printf("\n== Figures (CPU time per frame, the median when repeated)\n");
    auto cpu = [&r](const std::string& name) {
        const BenchFigure* f = r.Find(name);
        return f != nullptr ? f->cpuSeconds : 0.0;
    };
    const int sdlFormat = preferred == FORMATS[1] ? 1 : 0;
    for (int s = 0; s < 2; ++s) {
        const std::string size = "/" + std::to_string(s);
        std::printf("%dx%d:\n", SIZES[s].width, SIZES[s].height);
        const double copy = cpu("BM_PlainCopy" + size);
        std::printf("  conversion alone: ours %s, eight at a time %s, SDL's blit %s; plain copy %s\n",
                    FormatTime(cpu("BM_ConvertOnly" + size)).c_str(), FormatTime(cpu("BM_ConvertOnly8" + size)).c_str(),
                    FormatTime(cpu("BM_SdlBlitOnly" + size)).c_str(), FormatTime(copy).c_str());
        double best = 0;
        int bestFormat = 0;
        for (int f = 0; f < 2; ++f) {
            const std::string arg = size + "/" + std::to_string(f);
            const double ours = cpu("BM_Ours" + arg);
            const double ours8 = cpu("BM_Ours8" + arg);
            const double sdl = cpu("BM_SdlPath" + arg);
            const double copyUp = cpu("BM_PlainCopyUpload" + arg);
            if (ours <= 0 || sdl <= 0 || copyUp <= 0) {
                continue;
            }
            std::printf("  texture %s: ours %s, eight at a time %s, SDL's path %s, copy + upload %s\n", FORMAT_NAMES[f],
                        FormatTime(ours).c_str(), FormatTime(ours8).c_str(), FormatTime(sdl).c_str(),
                        FormatTime(copyUp).c_str());
            std::printf("    SDL's path / ours = %.2f; ours / (copy + upload) = %.2f; ours / plain copy = %.2f\n",
                        sdl / ours, ours / copyUp, ours / copy);
            const double fastest = ours8 > 0 && ours8 < ours ? ours8 : ours;
            if (best == 0 || fastest < best) {
                best = fastest;
                bestFormat = f;
            }
        }
        const double sdlPreferred = cpu("BM_SdlPath" + size + "/" + std::to_string(sdlFormat));
        const double copyUpBest = cpu("BM_PlainCopyUpload" + size + "/" + std::to_string(bestFormat));
        if (best > 0 && sdlPreferred > 0) {
            std::printf(
                "  our best (%s) against SDL's path in the renderer's own first format (%s): %.2f x as fast "
                "(target at least 1.3: %s)\n",
                FORMAT_NAMES[bestFormat], FORMAT_NAMES[sdlFormat], sdlPreferred / best,
                sdlPreferred / best >= 1.3 ? "met" : "MISSED");
            std::printf("  our best against copy + upload in the same format: %.2f x its time (target within 2: %s)\n",
                        best / copyUpBest, best / copyUpBest <= 2.0 ? "met" : "MISSED");
        }
        const double dev = cpu("BM_Present" + size + "/0/0/process_time");
        const double drawn = cpu("BM_SdlPathDrawn" + size + "/process_time");
        if (dev > 0 && drawn > 0) {
            std::printf("  whole present with drawing the window: the device's %s, SDL's path %s\n",
                        FormatTime(dev).c_str(), FormatTime(drawn).c_str());
        }
    }
}

// The whole presents: processor time a frame, and the share of one core at 85 frames a second nominal
// (one every 11 ms).
void PrintPresents(const CollectingReporter& r) {
    std::printf(
        "\n== Whole presents, %s (processor time of every thread a present; share of a core at one present "
        "every 11 ms)\n",
        PathName());
    for (int s = 0; s < 2; ++s) {
        for (int whole = 0; whole < 2; ++whole) {
            std::string line;
            for (int change = 0; change < 3; ++change) {
                const BenchFigure* f = r.Find("BM_Present/" + std::to_string(s) + "/" + std::to_string(whole) + "/" +
                                              std::to_string(change) + "/process_time");
                if (f == nullptr) {
                    continue;
                }
                char text[96];
                std::snprintf(text, sizeof text, "%s%s %s = %.2f %%", line.empty() ? "" : "; ", CHANGE_NAMES[change],
                              FormatTime(f->cpuSeconds).c_str(), 100.0 * f->cpuSeconds / FRAME_BUDGET_SECONDS);
                line += text;
            }
            const BenchFigure* scale = r.Find("BM_ScaleOnly/" + std::to_string(s) + "/" + std::to_string(whole));
            if (scale != nullptr) {
                line += "; the scaler alone " + FormatTime(scale->cpuSeconds);
            }
            if (!line.empty()) {
                std::printf("%dx%d, %s: %s\n", SIZES[s].width, SIZES[s].height,
                            whole ? "whole-number scaling" : "4:3 fill", line.c_str());
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (chdir(VELMORA_GAME_DIR) != 0) {
        std::fprintf(stderr, "cannot enter the data folder %s\n", VELMORA_GAME_DIR);
        return 1;
    }
    if (!WinCreate("Velmora", 320, 240) || !DevDisplayOpen()) {
        std::fprintf(stderr, "no window or renderer (run under xvfb-run): %s\n", SDL_GetError());
        return 1;
    }
    Renderer = SDL_GetRenderer(SdlMainWindow);
    SDL_RendererInfo info{};
    if (Renderer != nullptr && SDL_GetRendererInfo(Renderer, &info) != 0) {
        std::fprintf(stderr, "no renderer information: %s\n", SDL_GetError());
        WinDestroy();
        return 1;
    }
    int outW = 0;
    int outH = 0;
    SDL_GetWindowSize(SdlMainWindow, &outW, &outH);
    const uint32_t preferred =
        info.num_texture_formats > 0 ? info.texture_formats[0] : uint32_t(SDL_PIXELFORMAT_UNKNOWN);
    std::printf("SDL video driver %s, presenting through the %s", SDL_GetCurrentVideoDriver(), PathName());
    if (Renderer != nullptr) {
        std::printf(" (renderer %s, first texture format %s)", info.name, SDL_GetPixelFormatName(preferred));
    }
    std::printf(", window %dx%d\n", outW, outH);
    if (!DDLoadPaletteFromFile(Palette, "bmp\\アクセサリ.bmp")) {
        std::fprintf(stderr, "the game palette did not load\n");
        WinDestroy();
        return 1;
    }
    if (!ConversionsAgree()) {
        std::fprintf(stderr, "the conversions do not give SDL's colours; no figures\n");
        WinDestroy();
        return 1;
    }
    CollectingReporter reporter;
    const bool ran = RunBenchmarks(&argc, argv, &reporter);
    if (ran) {
        if (Renderer != nullptr) {
            PrintSummary(reporter, preferred);
        }
        PrintPresents(reporter);
        PrintAllocations();
    }
    WinDestroy();
    return ran ? 0 : 2;
}
