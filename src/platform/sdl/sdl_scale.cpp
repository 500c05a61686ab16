// The nearest-pixel scaler of the window-surface presentation: the layer's 32-bit picture into the place
// it gives in the window.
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
constexpr int SPILL = 8;

// Source columns first..last-1 as output pixels: each source pixel's colour, repeated over its run.
// `to` has room for SPILL pixels beyond the run's end.
void ScaleRow(const uint32_t* from, int first, int last, const int* runs, uint32_t* to) {
    for (int x = first; x < last; ++x) {
        const uint32_t colour = from[x];
        const int run = runs[x];
        if (run <= SPILL) {
            for (int k = 0; k < SPILL; ++k) {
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

SDL_Rect SdlScalePicture(const uint32_t* pixels, int width, int height, uint8_t* dest, int destPitch, int destWidth,
                         int destHeight, const SDL_Rect* part) {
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
    row.resize(static_cast<size_t>(destWidth) + SPILL);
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
            const uint32_t* sourceRow = pixels + static_cast<ptrdiff_t>(from) * width + source.x;
            const bool same =
                made >= 0 && std::memcmp(sourceRow, pixels + static_cast<ptrdiff_t>(made) * width + source.x,
                                         static_cast<size_t>(source.w) * sizeof(uint32_t)) == 0;
            if (!same) {
                ScaleRow(sourceRow - source.x, source.x, source.x + source.w, columns.runs.data(), row.data());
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
