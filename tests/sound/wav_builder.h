// Byte-by-byte WAV files for the sound tests: chunks, a "fmt " record of any length, and the RIFF form.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline void PutLe16(Bytes* out, uint32_t v) {
    out->push_back(uint8_t(v));
    out->push_back(uint8_t(v >> 8));
}

inline void PutLe32(Bytes* out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        out->push_back(uint8_t(v >> shift));
    }
}

// A chunk with its id, size field (the payload's length unless `declared` is given), payload and pad byte.
inline Bytes Chunk(const char* id, const Bytes& payload, int64_t declared = -1) {
    Bytes out(id, id + 4);
    PutLe32(&out, declared >= 0 ? uint32_t(declared) : uint32_t(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    if (payload.size() % 2 != 0) {
        out.push_back(0);
    }
    return out;
}

// A "fmt " record: the 16 bytes of PCM, then (for longer chunks) an extra size and zeros up to `bytes`.
inline Bytes FmtChunk(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t bytes = 16) {
    Bytes payload;
    const uint32_t align = uint32_t(bits / 8) * channels;
    PutLe16(&payload, tag);
    PutLe16(&payload, channels);
    PutLe32(&payload, rate);
    PutLe32(&payload, align * rate);
    PutLe16(&payload, align);
    PutLe16(&payload, bits);
    if (bytes >= 18) {
        PutLe16(&payload, bytes - 18);
    }
    payload.resize(bytes, 0);
    return Chunk("fmt ", payload);
}

// The RIFF form holding the given chunks; its size field is the true one unless `declared` is given.
inline Bytes RiffForm(const char* form, std::initializer_list<Bytes> chunks, int64_t declared = -1) {
    Bytes body(form, form + 4);
    for (const Bytes& c : chunks) {
        body.insert(body.end(), c.begin(), c.end());
    }
    Bytes out{'R', 'I', 'F', 'F'};
    PutLe32(&out, declared >= 0 ? uint32_t(declared) : uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// `count` samples of a loud 8-bit square wave (about 550 Hz at 22050 Hz).
inline Bytes SquareWave8(size_t count) {
    Bytes samples(count);
    for (size_t i = 0; i < count; ++i) {
        samples[i] = (i / 20) % 2 == 0 ? 0xE0 : 0x20;
    }
    return samples;
}

// A mono 8-bit 22050 Hz PCM file of the given samples.
inline Bytes PcmWave8(const Bytes& samples) {
    return RiffForm("WAVE", {FmtChunk(1, 1, 22050, 8), Chunk("data", samples)});
}
