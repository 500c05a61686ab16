// The browser site's data package, packed to gzip smaller: the package's bytes with a few regions
// recoded, behind a header that lets the page make the plain bytes again exactly.
//
// The packed form (all numbers 32-bit little-endian):
//   "VPAK", the version (1), the plain package's size, the number of changes,
//   then each change: its kind, its offset and its length, both in the plain package,
//   then the bytes: the plain package with each change made, in order of offset (changes never overlap).
// Kinds:
//   SITEPACK_DELTA     the region's bytes as differences: each byte minus the one before it, modulo 256
//                      (the first minus 0); the same length. For a sound's 8-bit samples.
//   SITEPACK_TRIANGLE  the region is an n x n table with t[a][b] == t[b][a]: only the row-major upper
//                      triangle with the diagonal is kept, n * (n + 1) / 2 bytes. For the blend table.
// The page's loader (src/platform/web/page/page.js, restored) reads the same form.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr char SITEPACK_MAGIC[4] = {'V', 'P', 'A', 'K'};
constexpr uint32_t SITEPACK_VERSION = 1;
constexpr size_t SITEPACK_HEADER_BYTES = 16;
constexpr size_t SITEPACK_CHANGE_BYTES = 12;

enum SitepackKind : uint32_t {
    SITEPACK_DELTA = 1,
    SITEPACK_TRIANGLE = 2,
};

struct SitepackChange {
    uint32_t kind;
    uint32_t offset;  // in the plain package
    uint32_t length;  // in the plain package
};

// A file of the data folder that the package holds, with what can be recoded in it.
enum SitepackFileKind {
    SITEPACK_WAVE,   // a RIFF WAVE sound: its samples delta-coded when they are 8-bit PCM
    SITEPACK_TABLE,  // a square table of bytes: its triangle when it is symmetric
};

struct SitepackFile {
    std::string name;  // as the messages give it (its path in the data folder)
    SitepackFileKind kind;
    std::vector<uint8_t> bytes;
};

// Where a sound's samples lie in its file. The RIFF chunks are walked strictly: the RIFF size must be
// the file's, and every chunk (with its pad byte when odd) must lie inside it. `eightBit` is false for
// any sound that is not 8-bit PCM; its samples are then left as they are. False, with *error, for a
// file that is not a whole WAVE file (no fmt or data chunk, or either twice).
bool SitepackFindSamples(std::span<const uint8_t> wave, size_t* offset, size_t* length, bool* eightBit,
                         std::string* error);

// The side of a square table of `size` bytes; false (with *error) when `size` is not a square.
bool SitepackTableSide(size_t size, size_t* side, std::string* error);

// The changes for the files in the package: each file's bytes must be found exactly once in it, and no
// two where each other's are. False, with *error naming the file, otherwise or when a file is bad.
bool SitepackPlan(std::span<const uint8_t> package, const std::vector<SitepackFile>& files,
                  std::vector<SitepackChange>* changes, std::string* error);

// The packed form of `package` with the given changes (sorted by offset, not overlapping, inside it).
std::vector<uint8_t> SitepackEncode(std::span<const uint8_t> package, const std::vector<SitepackChange>& changes);

// The plain package again from a packed form. False, with *error, when the header is not one this
// version writes or any change does not fit the sizes; nothing is read outside `packed`.
bool SitepackDecode(std::span<const uint8_t> packed, std::vector<uint8_t>* plain, std::string* error);
