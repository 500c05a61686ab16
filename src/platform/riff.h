// Reading RIFF files (WAV sounds) held in memory, chunk by chunk: find a RIFF form, find a chunk inside a
// parent, read, leave a chunk. Every chunk size is checked against the file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

constexpr uint32_t RiffFourCC(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

struct RiffFile {
    std::vector<uint8_t> bytes;  // the whole file
    size_t pos;                  // the read position
};

struct RiffChunk {
    uint32_t id;        // chunk id
    uint32_t size;      // bytes of data, as the file gives them (checked to fit the file)
    uint32_t formType;  // a RIFF chunk's form type
    size_t dataOffset;  // where its data starts in the file
};

// The WAV loader (LoadWaveFile, for each sound DSCreateBufferFromFile loads): opens a game path. False
// when the file cannot be read (or is larger than 16 MB).
bool RiffOpen(const char* path, RiffFile* file);

// LoadWaveBytes (the wave fuzz target and the tests): opens bytes already in memory.
void RiffOpenMemory(std::span<const uint8_t> bytes, RiffFile* file);

// The WAV reader (ReadWave), first: finds the RIFF chunk of the given form type at the read position; on
// success the position is at its first sub-chunk.
bool RiffFindForm(RiffFile* file, uint32_t formType, RiffChunk* out);

// The WAV reader, for its fmt and data chunks: finds the chunk with the given id inside `parent`, from
// the read position on, skipping other chunks (with their pad bytes); on success the position is at its
// data. A chunk that runs past its parent or the file is not found.
bool RiffFindChunk(RiffFile* file, const RiffChunk& parent, uint32_t id, RiffChunk* out);

// The WAV reader, for a chunk's data: reads up to `count` bytes at the read position; answers how many
// were read (fewer at the end of file).
size_t RiffRead(RiffFile* file, void* dest, size_t count);

// The WAV reader, past the fmt chunk: moves the read position past the chunk and its pad byte.
void RiffAscend(RiffFile* file, const RiffChunk& chunk);

// The WAV loaders, when done with a file: lets go of its bytes.
void RiffClose(RiffFile* file);
