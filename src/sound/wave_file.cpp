// The WAV reader: a PCM "fmt " chunk of at most 18 bytes, then a "data" chunk after it, inside a RIFF
// form of type "WAVE". Every size is checked against the file before anything is allocated.
#include "platform/memory.h"
#include "platform/riff.h"
#include "sound/sound.h"

namespace {

constexpr uint32_t FORMAT_BYTES_MAX = 18;  // the whole format record, extra size included

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The format record as the file stores it; fields the chunk does not reach stay 0.
SndFormat DecodeFormat(const uint8_t raw[FORMAT_BYTES_MAX]) {
    SndFormat format = {};
    format.formatTag = Le16(raw + 0);
    format.channels = Le16(raw + 2);
    format.samplesPerSec = Le32(raw + 4);
    format.avgBytesPerSec = Le32(raw + 8);
    format.blockAlign = Le16(raw + 12);
    format.bitsPerSample = Le16(raw + 14);
    format.extraSize = Le16(raw + 16);
    return format;
}

// Plain PCM. Channels, rate and sample size are taken as the file gives them: a format the sound device
// cannot play is refused when its buffer is made, not here.
bool IsPcm(const SndFormat& format) { return format.formatTag == 1; }

// Reads the sound from an opened file into *wave; *wave is written only on success.
bool ReadWave(RiffFile* file, WaveData* wave) {
    RiffChunk riff = {};
    if (!RiffFindForm(file, RiffFourCC('W', 'A', 'V', 'E'), &riff)) {
        return false;
    }
    RiffChunk fmt = {};
    if (!RiffFindChunk(file, riff, RiffFourCC('f', 'm', 't', ' '), &fmt)) {
        return false;
    }
    if (fmt.size == 0 || fmt.size > FORMAT_BYTES_MAX) {
        return false;
    }
    uint8_t raw[FORMAT_BYTES_MAX] = {};
    if (RiffRead(file, raw, fmt.size) != fmt.size) {
        return false;
    }
    const SndFormat format = DecodeFormat(raw);
    if (!IsPcm(format)) {
        return false;
    }

    // The samples come after the format; a "data" chunk before it is not looked at.
    RiffAscend(file, fmt);
    RiffChunk data = {};
    if (!RiffFindChunk(file, riff, RiffFourCC('d', 'a', 't', 'a'), &data)) {
        return false;
    }
    const size_t fileBytes = file->bytes.size();
    if (data.dataOffset > fileBytes || data.size > fileBytes - data.dataOffset) {
        return false;
    }
    // A sound of no samples still gets a block, so a loaded sound always has one.
    auto* samples = static_cast<uint8_t*>(MemAlloc(data.size != 0 ? data.size : 1));
    if (samples == nullptr) {
        return false;
    }
    if (RiffRead(file, samples, data.size) != data.size) {
        MemFree(samples);
        return false;
    }
    wave->format = format;
    wave->samples = samples;
    wave->size = data.size;
    return true;
}

}  // namespace

bool LoadWaveFile(const char* fileName, WaveData* wave) {
    RiffFile file = {};
    if (fileName == nullptr || wave == nullptr || !RiffOpen(fileName, &file)) {
        return false;
    }
    const bool loaded = ReadWave(&file, wave);
    RiffClose(&file);
    return loaded;
}

bool LoadWaveBytes(std::span<const uint8_t> bytes, WaveData* wave) {
    if (wave == nullptr) {
        return false;
    }
    RiffFile file = {};
    RiffOpenMemory(bytes, &file);
    const bool loaded = ReadWave(&file, wave);
    RiffClose(&file);
    return loaded;
}

void FreeWaveData(WaveData* wave) {
    if (wave == nullptr) {
        return;
    }
    if (wave->samples != nullptr) {
        MemFree(wave->samples);
        wave->samples = nullptr;
    }
}
