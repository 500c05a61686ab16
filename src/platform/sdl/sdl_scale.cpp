// Where the picture goes in the window and how it is scaled there: the largest 4:3 area (the default)
// or the largest whole multiple of the 320x240 screen (every game pixel the same size), and the
// nearest-pixel scaler of the window-surface presentation.
#include <algorithm>
#include <cstring>
#include <vector>
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_present.h"

// Where the processor has them, the scaled rows are written with stores that bypass the cache: the
// window's surface is several megabytes, written once a frame and read only by the X server, so
// bringing it through the cache would only double the memory traffic.
#if defined(__SSE2__)
#include <emmintrin.h>
#define VELMORA_STREAM_STORES 1
#endif

namespace {

// The logical screen: both display modes show it (the 640x480 mode doubled).
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;

// The source pixel an output pixel shows: the one under the output pixel's centre, as a graphics card
// samples the nearest texel. Output i of n shows source (2i + 1) * m / 2n of m.
int SourceOf(int output, int outputCount, int sourceCount) {
    return static_cast<int>((2 * static_cast<int64_t>(output) + 1) * sourceCount /
                            (2 * static_cast<int64_t>(outputCount)));
}

// For one pair of widths: the output columns that show each source column, and where each source
// column's first output column is.
struct ColumnMap {
    int sourceWidth = -1;
    int outputWidth = -1;
    std::vector<int> runs;
    std::vector<int> starts;  // one more than the source width: starts[width] is the output width
};

const ColumnMap& ColumnsFor(int sourceWidth, int outputWidth) {
    static ColumnMap map;
    if (map.sourceWidth != sourceWidth || map.outputWidth != outputWidth) {
        map.sourceWidth = sourceWidth;
        map.outputWidth = outputWidth;
        map.runs.assign(static_cast<size_t>(sourceWidth), 0);
        for (int x = 0; x < outputWidth; ++x) {
            ++map.runs[static_cast<size_t>(SourceOf(x, outputWidth, sourceWidth))];
        }
        map.starts.assign(static_cast<size_t>(sourceWidth) + 1, 0);
        for (int x = 0; x < sourceWidth; ++x) {
            map.starts[static_cast<size_t>(x) + 1] =
                map.starts[static_cast<size_t>(x)] + map.runs[static_cast<size_t>(x)];
        }
    }
    return map;
}

// Output pixels a source pixel's colour is written over at once, whatever its run: the next pixel's
// colour overwrites the excess. A loop of fixed length is a pair of vector stores, where a loop of the
// run's length (4 and 5 in turn at 4.5 times) costs a mispredicted branch every few pixels.
constexpr int kSpill = 8;

// Source columns first..last-1 as output pixels: each source pixel's colour, repeated over its run.
// `to` has room for kSpill pixels beyond the run's end.
void ScaleRow(const uint8_t* from, int first, int last, const int* runs, const uint32_t colours[256], uint32_t* to) {
    for (int x = first; x < last; ++x) {
        const uint32_t colour = colours[from[x]];
        const int run = runs[x];
        if (run <= kSpill) {
            for (int k = 0; k < kSpill; ++k) {
                to[k] = colour;
            }
        } else {
            for (int k = 0; k < run; ++k) {
                to[k] = colour;
            }
        }
        to += run;
    }
}

// A row made in the cache, written out to the surface.
void WriteRow(uint8_t* to, const uint8_t* from, size_t bytes) {
#if defined(VELMORA_STREAM_STORES)
    size_t head = (16 - (reinterpret_cast<uintptr_t>(to) & 15)) & 15;
    head = std::min(head, bytes);
    std::memcpy(to, from, head);
    to += head;
    from += head;
    bytes -= head;
    for (; bytes >= 64; bytes -= 64, to += 64, from += 64) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 48));
        _mm_stream_si128(reinterpret_cast<__m128i*>(to), a);
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + 16), b);
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + 32), c);
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + 48), d);
    }
    std::memcpy(to, from, bytes);
#else
    std::memcpy(to, from, bytes);
#endif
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

SDL_Rect SdlPictureRect(int outputWidth, int outputHeight, bool wholeScale) {
    if (!wholeScale) {
        return SdlFitRect(outputWidth, outputHeight);
    }
    const int scale = std::min(outputWidth / kScreenWidth, outputHeight / kScreenHeight);
    if (scale < 1) {
        return SdlFitRect(outputWidth, outputHeight);  // smaller than the screen itself: fill it
    }
    const int w = kScreenWidth * scale;
    const int h = kScreenHeight * scale;
    return SDL_Rect{(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

SDL_Rect SdlChangedPart(const uint8_t* pixels, const uint8_t* before, int width, int height, int pitch) {
    int left = width;
    int right = 0;
    int top = height;
    int bottom = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* now = pixels + static_cast<ptrdiff_t>(y) * pitch;
        const uint8_t* then = before + static_cast<ptrdiff_t>(y) * width;
        if (std::memcmp(now, then, static_cast<size_t>(width)) == 0) {
            continue;
        }
        int first = 0;
        while (now[first] == then[first]) {
            ++first;
        }
        int last = width - 1;
        while (now[last] == then[last]) {
            --last;
        }
        left = std::min(left, first);
        right = std::max(right, last + 1);
        top = std::min(top, y);
        bottom = y + 1;
    }
    return top < bottom ? SDL_Rect{left, top, right - left, bottom - top} : SDL_Rect{0, 0, 0, 0};
}

SDL_Rect SdlScaleIndexed(const uint8_t* pixels, int width, int height, int pitch, const uint32_t colours[256],
                         uint8_t* dest, int destPitch, int destWidth, int destHeight, const SDL_Rect* part) {
    SDL_Rect source{0, 0, width, height};
    if (part != nullptr) {
        SDL_IntersectRect(part, &source, &source);
    }
    if (pixels == nullptr || dest == nullptr || destWidth <= 0 || destHeight <= 0 || source.w <= 0 || source.h <= 0) {
        return SDL_Rect{0, 0, 0, 0};
    }
    const ColumnMap& columns = ColumnsFor(width, destWidth);
    const int outLeft = columns.starts[static_cast<size_t>(source.x)];
    const int outRight = columns.starts[static_cast<size_t>(source.x + source.w)];
    const size_t rowBytes = static_cast<size_t>(outRight - outLeft) * sizeof(uint32_t);
    // The scaled row is made once per source row in a buffer that stays in the cache, then written to
    // every output row that shows that source row.
    static std::vector<uint32_t> row;
    row.resize(static_cast<size_t>(destWidth) + kSpill);
    int outTop = -1;
    int outBottom = -1;
    int made = -1;  // the source row in `row`
    for (int y = 0; y < destHeight; ++y) {
        const int from = SourceOf(y, destHeight, height);
        if (from < source.y || from >= source.y + source.h) {
            continue;
        }
        if (from != made) {
            // A row the same as the one made (each row twice in the doubled 640x480 picture) is not made
            // again.
            const uint8_t* sourceRow = pixels + static_cast<ptrdiff_t>(from) * pitch + source.x;
            const bool same =
                made >= 0 && std::memcmp(sourceRow, pixels + static_cast<ptrdiff_t>(made) * pitch + source.x,
                                         static_cast<size_t>(source.w)) == 0;
            if (!same) {
                ScaleRow(sourceRow - source.x, source.x, source.x + source.w, columns.runs.data(), colours, row.data());
            }
            made = from;
        }
        WriteRow(dest + static_cast<ptrdiff_t>(y) * destPitch + static_cast<ptrdiff_t>(outLeft) * 4,
                 reinterpret_cast<const uint8_t*>(row.data()), rowBytes);
        outTop = outTop < 0 ? y : outTop;
        outBottom = y + 1;
    }
#if defined(VELMORA_STREAM_STORES)
    _mm_sfence();  // the streamed rows are in memory before anyone else reads them
#endif
    return outTop < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{outLeft, outTop, outRight - outLeft, outBottom - outTop};
}
