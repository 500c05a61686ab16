// 64-bit FNV-1a, the hash the trace uses for the shown picture and the display palette.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr uint64_t FNV64_OFFSET = 0xcbf29ce484222325ull;
constexpr uint64_t FNV64_PRIME = 0x100000001b3ull;

// Folds `size` bytes into `hash` (start with FNV64_OFFSET); answers the new hash.
uint64_t Fnv1a64(const void* data, size_t size, uint64_t hash = FNV64_OFFSET);

// The hash as 16 lower-case hex digits, as the trace writes it.
std::string HashHex(uint64_t hash);
// Writes the 16 digits into out[0..15] (no terminator).
void HashHexInto(uint64_t hash, char out[16]);
