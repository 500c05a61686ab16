// Reading RIFF files held in memory. Every chunk is checked to lie inside its parent and the file
// before it is found; sizes are added in 64 bits so no size field can wrap around.
#include "platform/riff.h"

#include <algorithm>
#include <cstring>

#include "platform/files.h"

namespace {

constexpr size_t RIFF_MAX_FILE_BYTES = 16u << 20;
constexpr uint64_t CHUNK_HEADER_BYTES = 8;
constexpr uint32_t ID_RIFF = RiffFourCC('R', 'I', 'F', 'F');
constexpr uint32_t ID_LIST = RiffFourCC('L', 'I', 'S', 'T');

uint32_t ReadU32(const std::vector<uint8_t>& bytes, uint64_t at) {
    const uint8_t* p = bytes.data() + at;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Whether a chunk holds a form type: a RIFF or LIST chunk with room for one.
bool HasForm(const RiffChunk& chunk) { return (chunk.id == ID_RIFF || chunk.id == ID_LIST) && chunk.size >= 4; }

// The chunk whose header starts at `at`, when its header and data lie within `end`. Whatever the data
// holds, the chunk can be stepped over; a RIFF or LIST chunk too short for a form type simply has none.
bool ChunkAt(const RiffFile& file, uint64_t at, uint64_t end, RiffChunk* out) {
    if (at > end || end - at < CHUNK_HEADER_BYTES) return false;
    out->id = ReadU32(file.bytes, at);
    out->size = ReadU32(file.bytes, at + 4);
    out->dataOffset = size_t(at + CHUNK_HEADER_BYTES);
    out->formType = 0;
    if (out->dataOffset + uint64_t(out->size) > end) return false;
    if (HasForm(*out)) {
        out->formType = ReadU32(file.bytes, out->dataOffset);
    }
    return true;
}

// Where the chunk after this one starts: past its data and its pad byte to an even size.
uint64_t ChunkEnd(const RiffChunk& chunk) { return uint64_t(chunk.dataOffset) + chunk.size + (chunk.size & 1u); }

// Finds the chunk with `id` (and, for RIFF and LIST, `formType`) between the read position and `end`.
// Every other chunk is stepped over; only one that runs past `end` ends the search.
bool Find(RiffFile* file, uint64_t start, uint64_t end, uint32_t id, bool matchForm, uint32_t formType,
          RiffChunk* out) {
    uint64_t at = start;
    RiffChunk chunk;
    while (ChunkAt(*file, at, end, &chunk)) {
        if (chunk.id == id && (!matchForm || (HasForm(chunk) && chunk.formType == formType))) {
            *out = chunk;
            file->pos = chunk.dataOffset + (matchForm ? 4 : 0);
            return true;
        }
        at = ChunkEnd(chunk);
    }
    return false;
}

}  // namespace

bool RiffOpen(const char* path, RiffFile* file) {
    file->pos = 0;
    return FileReadAll(path, &file->bytes, RIFF_MAX_FILE_BYTES);
}

void RiffOpenMemory(std::span<const uint8_t> bytes, RiffFile* file) {
    file->bytes.assign(bytes.begin(), bytes.end());
    file->pos = 0;
}

bool RiffFindForm(RiffFile* file, uint32_t formType, RiffChunk* out) {
    return Find(file, file->pos, file->bytes.size(), ID_RIFF, true, formType, out);
}

bool RiffFindChunk(RiffFile* file, const RiffChunk& parent, uint32_t id, RiffChunk* out) {
    const uint64_t first = uint64_t(parent.dataOffset) + (HasForm(parent) ? 4 : 0);
    const uint64_t end = std::min<uint64_t>(uint64_t(parent.dataOffset) + parent.size, file->bytes.size());
    const uint64_t start = std::max<uint64_t>(file->pos, first);
    return Find(file, start, end, id, false, 0, out);
}

size_t RiffRead(RiffFile* file, void* dest, size_t count) {
    if (file->pos >= file->bytes.size()) return 0;
    size_t n = std::min(count, file->bytes.size() - file->pos);
    if (n > 0) std::memcpy(dest, file->bytes.data() + file->pos, n);
    file->pos += n;
    return n;
}

void RiffAscend(RiffFile* file, const RiffChunk& chunk) {
    file->pos = size_t(std::min<uint64_t>(ChunkEnd(chunk), file->bytes.size()));
}

void RiffClose(RiffFile* file) {
    file->bytes.clear();
    file->bytes.shrink_to_fit();
    file->pos = 0;
}
