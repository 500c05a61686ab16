/*
 * Finds where known files lie in a package, recodes parts of them and restores the package
 * exactly. Planning locates each file by its bytes, picks the sample or table region worth
 * recoding and returns a list of changes sorted by offset. Encoding and decoding both walk that
 * list once from front to back, copying the bytes between changes as they are. Encoding takes the
 * plan's order and bounds as given, while decoding checks the sizes and offsets it reads before
 * using them. Failures come back as false with a message.
 */
#include "sitepack/sitepack.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// Low byte first. Neither this nor GetU32 checks bounds, so callers must first make sure that the
// bytes are there.
uint32_t GetU16(std::span<const uint8_t> bytes, size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8;
}

uint32_t GetU32(std::span<const uint8_t> bytes, size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

void PutU32(std::vector<uint8_t>* out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out->push_back(static_cast<uint8_t>(value >> shift));
}

// The array type takes a four-character literal with its terminator; only the four characters are
// compared.
bool IdIs(std::span<const uint8_t> bytes, size_t at, const char (&id)[5]) {
    return std::memcmp(bytes.data() + at, id, 4) == 0;
}

// Row a keeps side - a bytes, so a side of 3 gives 3 + 2 + 1 = 6 and a side of 256 gives 32,896
// instead of 65,536.
uint64_t TriangleBytes(uint64_t side) { return side * (side + 1) / 2; }

// Compares each pair across the diagonal once; `table` must hold side * side bytes.
bool Symmetric(std::span<const uint8_t> table, size_t side) {
    for (size_t a = 0; a < side; ++a) {
        for (size_t b = a + 1; b < side; ++b) {
            if (table[a * side + b] != table[b * side + a]) return false;
        }
    }
    return true;
}

// How many times `needle` occurs in `haystack` (overlapping occurrences counted), and where the first is.
size_t Occurrences(std::span<const uint8_t> haystack, std::span<const uint8_t> needle, size_t* first) {
    const std::boyer_moore_horspool_searcher searcher(needle.begin(), needle.end());
    size_t count = 0;
    auto from = haystack.begin();
    while (true) {
        const auto found = std::search(from, haystack.end(), searcher);
        if (found == haystack.end()) return count;
        if (count == 0) *first = static_cast<size_t>(found - haystack.begin());
        ++count;
        // Stepping on by one byte, not by the needle's length, is what counts overlaps: "aa" is
        // found twice in "aaa".
        from = found + 1;
    }
}

}  // namespace

bool SitepackFindSamples(std::span<const uint8_t> wave, size_t* offset, size_t* length, bool* eightBit,
                         std::string* error) {
    if (wave.size() < 12 || !IdIs(wave, 0, "RIFF") || !IdIs(wave, 8, "WAVE")) {
        *error = "not a RIFF WAVE file";
        return false;
    }
    const uint64_t riffSize = GetU32(wave, 4);
    // The RIFF size leaves out the first 8 bytes, so a file of 1,000 bytes must state 992.
    if (riffSize + 8 != wave.size()) {
        *error = "its RIFF size (" + std::to_string(riffSize) + " bytes) is not the file's (" +
                 std::to_string(wave.size()) + " bytes less 8)";
        return false;
    }
    bool haveFormat = false, haveData = false;
    uint32_t format = 0, bits = 0;
    size_t at = 12;
    while (at < wave.size()) {
        if (wave.size() - at < 8) {
            *error = "a chunk header at byte " + std::to_string(at) + " is cut short";
            return false;
        }
        const uint64_t size = GetU32(wave, at + 4);
        const uint64_t padded = size + (size & 1u);
        // Compared with what is left after the 8-byte header, which the test above has shown to be
        // there, so the subtraction cannot wrap. A chunk of 5 bytes needs 6 here.
        if (padded > wave.size() - at - 8) {
            *error = "the chunk at byte " + std::to_string(at) + " (" + std::to_string(size) +
                     " bytes, padded to an even size) runs past the end";
            return false;
        }
        const size_t data = at + 8;
        if (IdIs(wave, at, "fmt ")) {
            // The 16 bytes are needed because the bit depth is read from bytes 14 and 15 of the
            // chunk.
            if (haveFormat || size < 16) {
                *error = haveFormat ? "it has two fmt chunks" : "its fmt chunk is too short";
                return false;
            }
            haveFormat = true;
            format = GetU16(wave, data);
            bits = GetU16(wave, data + 14);
        } else if (IdIs(wave, at, "data")) {
            if (haveData) {
                *error = "it has two data chunks";
                return false;
            }
            haveData = true;
            *offset = data;
            *length = static_cast<size_t>(size);
        }
        // The padded size leads to the next header, while *length keeps the unpadded one, so a pad
        // byte is never counted as a sample.
        at = data + static_cast<size_t>(padded);
    }
    if (!haveFormat || !haveData) {
        *error = haveFormat ? "it has no data chunk" : "it has no fmt chunk";
        return false;
    }
    *eightBit = format == 1 && bits == 8;
    return true;
}

bool SitepackTableSide(size_t size, size_t* side, std::string* error) {
    size_t n = 0;
    while (n * n < size) ++n;
    // Zero needs its own test, since the loop stops at n = 0 and 0 * 0 matches. For 10 bytes n
    // stops at 4, and 16 is not 10, so the size is refused.
    if (size == 0 || n * n != size) {
        *error = "its size (" + std::to_string(size) + " bytes) is not that of a square table";
        return false;
    }
    *side = n;
    return true;
}

bool SitepackPlan(std::span<const uint8_t> package, const std::vector<SitepackFile>& files,
                  std::vector<SitepackChange>* changes, std::string* error) {
    changes->clear();
    // Changes store 32-bit offsets and lengths; this limit keeps the casts below from losing bits.
    if (package.size() > UINT32_MAX) {
        *error = "the package is larger than 4 GB";
        return false;
    }
    // Kept for each file, even one that yields no change, so that the overlap test covers whole
    // files and not just recoded regions.
    struct Place {
        size_t start, end;
        const SitepackFile* file;
    };
    std::vector<Place> places;
    for (const SitepackFile& file : files) {
        const auto fail = [&](const std::string& why) {
            *error = file.name + ": " + why;
            return false;
        };
        if (file.bytes.empty()) return fail("it is empty, so it cannot be found in the package");
        size_t start = 0;
        const size_t found = Occurrences(package, file.bytes, &start);
        if (found != 1) {
            return fail(found == 0 ? "its bytes are not in the package"
                                   : "its bytes are in the package " + std::to_string(found) + " times, not once");
        }
        places.push_back({start, start + file.bytes.size(), &file});
        if (file.kind == SITEPACK_WAVE) {
            size_t offset = 0, length = 0;
            bool eightBit = false;
            std::string why;
            if (!SitepackFindSamples(file.bytes, &offset, &length, &eightBit, &why)) return fail(why);
            if (eightBit && length > 0) {
                // The sample offset is relative to the sound, so the file's start is added: a
                // sound at 1,000 with samples at 44 gives 1,044. The sound's headers stay plain.
                changes->push_back(
                    {SITEPACK_DELTA, static_cast<uint32_t>(start + offset), static_cast<uint32_t>(length)});
            }
        } else {
            size_t side = 0;
            std::string why;
            if (!SitepackTableSide(file.bytes.size(), &side, &why)) return fail(why);
            if (Symmetric(file.bytes, side)) {
                changes->push_back(
                    {SITEPACK_TRIANGLE, static_cast<uint32_t>(start), static_cast<uint32_t>(file.bytes.size())});
            }
        }
    }
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.start < b.start; });
    for (size_t i = 1; i < places.size(); ++i) {
        // After sorting by start, comparing neighbours is enough: if a later file starts before
        // this one ends, so does the next one. This also catches two input files with the same
        // bytes, which are both found at the one place.
        if (places[i].start < places[i - 1].end) {
            *error =
                places[i].file->name + ": its bytes in the package lie inside those of " + places[i - 1].file->name;
            return false;
        }
    }
    // The changes were added in the order of `files`, but encoding and decoding need ascending
    // offsets. They cannot overlap, as each lies inside its own file.
    std::sort(changes->begin(), changes->end(),
              [](const SitepackChange& a, const SitepackChange& b) { return a.offset < b.offset; });
    return true;
}

std::vector<uint8_t> SitepackEncode(std::span<const uint8_t> package, const std::vector<SitepackChange>& changes) {
    std::vector<uint8_t> out(SITEPACK_MAGIC, SITEPACK_MAGIC + 4);
    PutU32(&out, SITEPACK_VERSION);
    PutU32(&out, static_cast<uint32_t>(package.size()));
    PutU32(&out, static_cast<uint32_t>(changes.size()));
    for (const SitepackChange& change : changes) {
        PutU32(&out, change.kind);
        PutU32(&out, change.offset);
        PutU32(&out, change.length);
    }
    size_t at = 0;
    for (const SitepackChange& change : changes) {
        out.insert(out.end(), package.begin() + static_cast<std::ptrdiff_t>(at),
                   package.begin() + static_cast<std::ptrdiff_t>(change.offset));
        const std::span<const uint8_t> region = package.subspan(change.offset, change.length);
        if (change.kind == SITEPACK_DELTA) {
            // The samples 128, 130, 127 become 128, 2, 253: the last difference, -3, wraps modulo
            // 256, and decoding wraps it back.
            uint8_t last = 0;
            for (uint8_t value : region) {
                out.push_back(static_cast<uint8_t>(value - last));
                last = value;
            }
        } else {
            size_t side = 0;
            std::string why;
            // The length must be a square here; planning has already checked that for its tables.
            SitepackTableSide(region.size(), &side, &why);
            for (size_t a = 0; a < side; ++a) {
                const auto row = region.begin() + static_cast<std::ptrdiff_t>(a * side);
                // Row a starts at column a, its diagonal cell, because the cells to the left are
                // already kept in earlier rows.
                out.insert(out.end(), row + static_cast<std::ptrdiff_t>(a), row + static_cast<std::ptrdiff_t>(side));
            }
        }
        // Moves by the plain length, not by the bytes written, which are fewer for a triangle.
        at = size_t(change.offset) + change.length;
    }
    out.insert(out.end(), package.begin() + static_cast<std::ptrdiff_t>(at), package.end());
    return out;
}

bool SitepackDecode(std::span<const uint8_t> packed, std::vector<uint8_t>* plain, std::string* error) {
    plain->clear();
    // Clearing the output means that a failure never leaves a partly decoded package behind.
    const auto fail = [&](const std::string& why) {
        *error = why;
        plain->clear();
        return false;
    };
    if (packed.size() < SITEPACK_HEADER_BYTES || std::memcmp(packed.data(), SITEPACK_MAGIC, 4) != 0) {
        return fail("no packed header");
    }
    if (GetU32(packed, 4) != SITEPACK_VERSION) return fail("version " + std::to_string(GetU32(packed, 4)) + ", not 1");
    const uint64_t size = GetU32(packed, 8);
    const uint64_t count = GetU32(packed, 12);
    // Dividing the space left, rather than multiplying the stated count, avoids overflow and
    // proves that the whole change list is present before it is read.
    if (count > (packed.size() - SITEPACK_HEADER_BYTES) / SITEPACK_CHANGE_BYTES)
        return fail("the changes are cut short");
    size_t read = SITEPACK_HEADER_BYTES + static_cast<size_t>(count) * SITEPACK_CHANGE_BYTES;
    const auto take = [&](uint64_t n) {
        // `read` never passes the end, so this subtraction cannot wrap, whereas adding a large n
        // to it might.
        if (n > packed.size() - read) return false;
        plain->insert(plain->end(), packed.begin() + static_cast<std::ptrdiff_t>(read),
                      packed.begin() + static_cast<std::ptrdiff_t>(read + n));
        read += static_cast<size_t>(n);
        return true;
    };
    // The size is only the header's claim, so the reservation is capped at four times the packed
    // size; the vector still grows beyond that if needed.
    plain->reserve(static_cast<size_t>(std::min<uint64_t>(size, uint64_t(packed.size()) * 4)));
    for (uint64_t i = 0; i < count; ++i) {
        const size_t entry = SITEPACK_HEADER_BYTES + static_cast<size_t>(i) * SITEPACK_CHANGE_BYTES;
        const uint32_t kind = GetU32(packed, entry);
        const uint64_t offset = GetU32(packed, entry + 4);
        const uint64_t length = GetU32(packed, entry + 8);
        const std::string which = "change " + std::to_string(i + 1);
        // The output's size is the current plain position, so an offset below it means overlapping
        // or unsorted changes. The sum is made in 64 bits and cannot wrap.
        if (offset < plain->size() || offset + length > size) return fail(which + " is out of place");
        if (!take(offset - plain->size())) return fail(which + ": the bytes before it are cut short");
        if (kind == SITEPACK_DELTA) {
            // The differences are copied in first, then summed in place from `start`: 128, 2, 253
            // turns back into 128, 130, 127.
            const size_t start = plain->size();
            if (!take(length)) return fail(which + " is cut short");
            uint8_t last = 0;
            for (size_t k = start; k < plain->size(); ++k) {
                last = static_cast<uint8_t>(last + (*plain)[k]);
                (*plain)[k] = last;
            }
        } else if (kind == SITEPACK_TRIANGLE) {
            size_t side = 0;
            std::string why;
            if (!SitepackTableSide(static_cast<size_t>(length), &side, &why)) return fail(which + ": " + why);
            // Checked before the resize, so a short input cannot ask for a large table, and the
            // unchecked reads in the loop stay inside `packed`.
            if (TriangleBytes(side) > packed.size() - read) return fail(which + " is cut short");
            const size_t start = plain->size();
            plain->resize(start + static_cast<size_t>(length));
            uint8_t* table = plain->data() + start;
            for (size_t a = 0; a < side; ++a) {
                for (size_t b = a; b < side; ++b) {
                    // One packed byte fills both mirrored cells; on the diagonal they are the same
                    // cell.
                    table[a * side + b] = table[b * side + a] = packed[read++];
                }
            }
        } else {
            return fail(which + " is of an unknown kind (" + std::to_string(kind) + ")");
        }
    }
    // Each change was held within `size`, so this difference cannot be negative. With no changes
    // it copies the whole package.
    if (!take(size - plain->size())) return fail("the bytes after the changes are cut short");
    // Leftover bytes are an error too: the packed form must be used up exactly.
    if (read != packed.size()) return fail(std::to_string(packed.size() - read) + " bytes more than the header says");
    return true;
}
