/*
 * Hashes bytes in sequence, so data may be folded in pieces, and spells the result as fixed-width
 * hex.
 */
#include "platform/port/fnv.h"

uint64_t Fnv1a64(const void* data, size_t size, uint64_t hash) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= FNV64_PRIME;
    }
    return hash;
}

void HashHexInto(uint64_t hash, char out[16]) {
    static const char digits[] = "0123456789abcdef";
    // Filled from the right, lowest four bits first: 0x1F gives fourteen zeros, then "1f".
    for (int i = 15; i >= 0; --i) {
        out[i] = digits[hash & 0xF];
        hash >>= 4;
    }
}

std::string HashHex(uint64_t hash) {
    char text[16];
    HashHexInto(hash, text);
    return std::string(text, 16);
}
