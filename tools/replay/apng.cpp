#include "replay/apng.h"

#include "platform/png.h"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <unordered_map>
#include <unordered_set>

namespace {

// The longest time one frame's delay can say in milliseconds (a 16-bit numerator over 1000).
constexpr uint32_t LONGEST_DELAY_MS = 65535;
// More distinct colours than an 8-bit table holds: counting stops here.
constexpr size_t TOO_MANY_COLOURS = 257;

uint32_t Rgb(const PalEntry& entry) { return uint32_t(entry.red) << 16 | uint32_t(entry.green) << 8 | entry.blue; }

void Put32(std::vector<uint8_t>* out, uint32_t value) {
    out->push_back(uint8_t(value >> 24));
    out->push_back(uint8_t(value >> 16));
    out->push_back(uint8_t(value >> 8));
    out->push_back(uint8_t(value));
}

void Put16(std::vector<uint8_t>* out, uint32_t value) {
    out->push_back(uint8_t(value >> 8));
    out->push_back(uint8_t(value));
}

// zlib's stream of `size` bytes at `level`; empty when memory runs out.
std::vector<uint8_t> Deflate(const uint8_t* data, size_t size, int level) {
    uLongf bound = compressBound(uLong(size));
    std::vector<uint8_t> out(bound);
    if (compress2(out.data(), &bound, data, uLong(size), level) != Z_OK) {
        return {};
    }
    out.resize(bound);
    return out;
}

// A frame as kept until the file is written: the rectangle that changed, as indices into one of the
// palettes seen, deflated quickly.
struct StoredFrame {
    int x, y, width, height;
    uint32_t delayMs;
    size_t palette;               // index into State::palettes
    std::vector<uint8_t> packed;  // width * height indices, deflated
};

}  // namespace

struct ApngWriter::State {
    int width;
    int height;
    int scale;
    std::vector<uint32_t> shown;  // the last frame's colours, one per pixel
    std::vector<std::vector<uint32_t>> palettes;
    std::vector<StoredFrame> frames;
    std::unordered_set<uint32_t> colours;  // counted up to TOO_MANY_COLOURS
    bool indexed = false;
};

ApngWriter::ApngWriter(int width, int height, int scale) : state_(new State) {
    state_->width = std::max(width, 1);
    state_->height = std::max(height, 1);
    state_->scale = std::max(scale, 1);
}

ApngWriter::~ApngWriter() = default;

size_t ApngWriter::FrameCount() const { return state_->frames.size(); }
bool ApngWriter::Indexed() const { return state_->indexed; }
size_t ApngWriter::ColourCount() const { return state_->colours.size(); }

bool ApngWriter::AddFrame(const uint8_t* pixels, const PalEntry palette[256], uint32_t delayMs) try {
    State& s = *state_;
    const size_t count = size_t(s.width) * size_t(s.height);
    std::vector<uint32_t> table(256);
    for (int i = 0; i < 256; ++i) {
        table[size_t(i)] = Rgb(palette[i]);
    }
    std::vector<uint32_t> colours(count);
    for (size_t i = 0; i < count; ++i) {
        colours[i] = table[pixels[i]];
    }

    // The rectangle where the colours differ from the frame before: the whole first frame.
    int left = 0, top = 0, right = s.width - 1, bottom = s.height - 1;
    if (!s.frames.empty()) {
        left = s.width;
        top = s.height;
        right = -1;
        bottom = -1;
        for (int y = 0; y < s.height; ++y) {
            const uint32_t* now = colours.data() + size_t(y) * size_t(s.width);
            const uint32_t* before = s.shown.data() + size_t(y) * size_t(s.width);
            for (int x = 0; x < s.width; ++x) {
                if (now[x] != before[x]) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = y;
                }
            }
        }
        StoredFrame& last = s.frames.back();
        if (right < 0 && last.delayMs + delayMs <= LONGEST_DELAY_MS) {
            last.delayMs += delayMs;  // the same picture stays on screen longer
            return true;
        }
        if (right < 0) {
            left = right = top = bottom = 0;  // too long for one frame: a new one that changes nothing
        }
    }

    if (s.palettes.empty() || s.palettes.back() != table) {
        s.palettes.push_back(table);
    }
    StoredFrame frame{left, top, right - left + 1, bottom - top + 1, delayMs, s.palettes.size() - 1, {}};
    std::vector<uint8_t> rect(size_t(frame.width) * size_t(frame.height));
    bool used[256] = {};
    for (int y = 0; y < frame.height; ++y) {
        const uint8_t* row = pixels + size_t(top + y) * size_t(s.width) + size_t(left);
        std::copy(row, row + frame.width, rect.begin() + std::ptrdiff_t(size_t(y) * size_t(frame.width)));
        for (int x = 0; x < frame.width; ++x) {
            used[row[x]] = true;
        }
    }
    for (int i = 0; i < 256 && s.colours.size() < TOO_MANY_COLOURS; ++i) {
        if (used[i]) {
            s.colours.insert(table[size_t(i)]);
        }
    }
    frame.packed = Deflate(rect.data(), rect.size(), 1);
    if (frame.packed.empty()) {
        return false;
    }
    s.frames.push_back(std::move(frame));
    s.shown.swap(colours);
    return true;
} catch (const std::bad_alloc&) {
    return false;
}

std::vector<uint8_t> ApngWriter::Finish() try {
    State& s = *state_;
    if (s.frames.empty()) {
        return {};
    }
    // One table for the whole file when the colours fit in it, in the order they first appear.
    s.indexed = s.colours.size() < TOO_MANY_COLOURS;
    std::unordered_map<uint32_t, uint8_t> slot;
    std::vector<uint8_t> plte;
    if (s.indexed) {
        for (const StoredFrame& frame : s.frames) {
            std::vector<uint8_t> rect(size_t(frame.width) * size_t(frame.height));
            uLongf size = uLongf(rect.size());
            if (uncompress(rect.data(), &size, frame.packed.data(), uLong(frame.packed.size())) != Z_OK) {
                return {};
            }
            for (uint8_t index : rect) {
                const uint32_t rgb = s.palettes[frame.palette][index];
                if (slot.emplace(rgb, uint8_t(slot.size())).second) {
                    plte.push_back(uint8_t(rgb >> 16));
                    plte.push_back(uint8_t(rgb >> 8));
                    plte.push_back(uint8_t(rgb));
                }
            }
        }
    }
    const size_t pixelBytes = s.indexed ? 1 : 3;
    const int scale = s.scale;

    std::vector<uint8_t> file(PngSignature, PngSignature + 8);
    std::vector<uint8_t> data;
    Put32(&data, uint32_t(s.width * scale));
    Put32(&data, uint32_t(s.height * scale));
    data.push_back(8);                  // bits per sample
    data.push_back(s.indexed ? 3 : 2);  // indexed or true colour
    data.push_back(0);                  // deflate
    data.push_back(0);                  // adaptive filtering
    data.push_back(0);                  // not interlaced
    PngAppendChunk(&file, "IHDR", data.data(), data.size());
    data.clear();
    Put32(&data, uint32_t(s.frames.size()));
    Put32(&data, 0);  // played for ever
    PngAppendChunk(&file, "acTL", data.data(), data.size());
    if (s.indexed) {
        PngAppendChunk(&file, "PLTE", plte.data(), plte.size());
    }

    uint32_t sequence = 0;
    std::vector<uint8_t> rect, raw, row;
    for (size_t n = 0; n < s.frames.size(); ++n) {
        const StoredFrame& frame = s.frames[n];
        const std::vector<uint32_t>& table = s.palettes[frame.palette];
        rect.resize(size_t(frame.width) * size_t(frame.height));
        uLongf size = uLongf(rect.size());
        if (uncompress(rect.data(), &size, frame.packed.data(), uLong(frame.packed.size())) != Z_OK) {
            return {};
        }
        const size_t rowBytes = size_t(frame.width) * size_t(scale) * pixelBytes;
        raw.clear();
        raw.reserve((rowBytes + 1) * size_t(frame.height) * size_t(scale));
        for (int y = 0; y < frame.height; ++y) {
            row.clear();
            for (int x = 0; x < frame.width; ++x) {
                const uint32_t rgb = table[rect[size_t(y) * size_t(frame.width) + size_t(x)]];
                for (int k = 0; k < scale; ++k) {
                    if (s.indexed) {
                        row.push_back(slot[rgb]);
                    } else {
                        row.push_back(uint8_t(rgb >> 16));
                        row.push_back(uint8_t(rgb >> 8));
                        row.push_back(uint8_t(rgb));
                    }
                }
            }
            // No filter: the pictures are flat colours and dithering, whose exact repeats zlib finds best
            // unpredicted (the usual adaptive choice of filter makes play frames nearly twice as large).
            for (int k = 0; k < scale; ++k) {
                raw.push_back(0);
                raw.insert(raw.end(), row.begin(), row.end());
            }
        }

        data.clear();
        Put32(&data, sequence++);
        Put32(&data, uint32_t(frame.width * scale));
        Put32(&data, uint32_t(frame.height * scale));
        Put32(&data, uint32_t(frame.x * scale));
        Put32(&data, uint32_t(frame.y * scale));
        Put16(&data, frame.delayMs);
        Put16(&data, 1000);  // the delay in milliseconds
        data.push_back(0);   // keep the frame when the next one comes
        data.push_back(0);   // the rectangle replaces what was there
        PngAppendChunk(&file, "fcTL", data.data(), data.size());

        const std::vector<uint8_t> packed = Deflate(raw.data(), raw.size(), 9);
        if (packed.empty()) {
            return {};
        }
        if (n == 0) {
            PngAppendChunk(&file, "IDAT", packed.data(), packed.size());  // the first frame is the still picture too
        } else {
            data.clear();
            Put32(&data, sequence++);
            data.insert(data.end(), packed.begin(), packed.end());
            PngAppendChunk(&file, "fdAT", data.data(), data.size());
        }
    }
    PngAppendChunk(&file, "IEND", nullptr, 0);
    return file;
} catch (const std::bad_alloc&) {
    return {};
}
