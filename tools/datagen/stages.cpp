/*
 * Turns a hand-written stage text into tile codes and packs them into the binary stage format.
 * ReadStageText parses a header of keys and then the map rows into a StageSource, has CheckStage
 * judge the result, and lets CastWallShadows alter the codes last. EncodeStage is a separate step
 * that repeats none of these checks, so give it a stage that has passed them. Two tables indexed
 * by tile code, one of characters and one of blocking flags, tie the steps together.
 */
#include "stages.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// One character per code; see stages/README.md.
const char CHARS[17] = ".#%n,R=HCoE\"_L:;";

// Indexed by tile code, in step with CHARS: codes 1, 2, 3, 5, 7, 8 and 13 block, which are the
// characters # % n R H C L.
const bool BLOCKS[16] = {false, true,  true,  true,  false, true, false, true,
                         true,  false, false, false, false, true, false, false};

// Clearing the lowest set bit leaves zero only for a power of two: 64 & 63 is 0, but 96 & 95 is
// 64. The first test keeps out zero and negatives.
bool PowerOfTwo(int v) { return v >= 1 && (v & (v - 1)) == 0; }

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

}  // namespace

char TileChar(int code) { return code >= 0 && code < 16 ? CHARS[code] : '?'; }

// The search stops before the string's terminating NUL, so a NUL byte in a map row is unknown too,
// giving -1.
int TileCode(char ch) {
    for (int i = 0; i < 16; ++i)
        if (CHARS[i] == ch) return i;
    return -1;
}

bool ReadStageText(const std::filesystem::path& path, StageSource& stage, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot open " + path.string();
        return false;
    }
    // A file that can't be opened leaves the caller's stage untouched; any later failure leaves it
    // partly filled.
    stage = StageSource{};
    std::string line;
    int lineNo = 0;
    bool inMap = false;
    while (std::getline(f, line)) {
        ++lineNo;
        // The file is read in binary, so a CRLF ending leaves a '\r' that would make each map row
        // one tile too wide.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string where = path.filename().string() + ":" + std::to_string(lineNo) + ": ";
        if (!inMap) {
            const std::string t = Trim(line);
            if (t.empty() || t.rfind("//", 0) == 0) continue;
            // Tested before the key split, which would otherwise take this line for an unknown key
            // "map".
            if (t == "map:") {
                if (stage.width <= 0 || stage.height <= 0) {
                    error = where + "map before size";
                    return false;
                }
                inMap = true;
                continue;
            }
            // Splits at the first colon, so a stage name may contain more of them.
            const size_t colon = t.find(':');
            if (colon == std::string::npos) {
                error = where + "expected 'key: value'";
                return false;
            }
            const std::string key = Trim(t.substr(0, colon)), value = Trim(t.substr(colon + 1));
            if (key == "name") {
                stage.name = value;
            } else if (key == "size") {
                std::istringstream in(value);
                if (!(in >> stage.width >> stage.height)) {
                    error = where + "size needs width and height";
                    return false;
                }
            } else {
                error = where + "unknown key '" + key + "'";
                return false;
            }
            continue;
        }
        // Once the map is full, blank lines may follow; before that, a blank line fails the width
        // test below. Rows are not trimmed, so stray spaces count as tiles.
        if (static_cast<int>(stage.codes.size()) >= stage.width * stage.height) {
            if (Trim(line).empty()) continue;
            error = where + "more rows than the size says";
            return false;
        }
        if (static_cast<int>(line.size()) != stage.width) {
            error = where + "row of " + std::to_string(line.size()) + " tiles, expected " + std::to_string(stage.width);
            return false;
        }
        for (size_t i = 0; i < line.size(); ++i) {
            const int code = TileCode(line[i]);
            if (code < 0) {
                error = where + "unknown tile '" + std::string(1, line[i]) + "' in column " + std::to_string(i);
                return false;
            }
            stage.codes.push_back(static_cast<uint8_t>(code));
        }
    }
    // Catches a map cut short. A file with no size and no map passes here with 0 == 0, and
    // CheckStage then refuses its zero width.
    if (static_cast<int>(stage.codes.size()) != stage.width * stage.height) {
        error = path.filename().string() + ": " + std::to_string(stage.codes.size() / std::max(1, stage.width)) +
                " rows, expected " + std::to_string(stage.height);
        return false;
    }
    if (!CheckStage(stage, error)) return false;
    CastWallShadows(stage);
    return true;
}

void CastWallShadows(StageSource& stage) {
    const std::vector<uint8_t> before = stage.codes;
    for (int y = 0; y < stage.height; ++y)
        for (int x = 0; x < stage.width; ++x) {
            const size_t at = static_cast<size_t>(y * stage.width + x);
            // The row above wraps round: row 0 looks at the last row. Reading the untouched copy
            // keeps the result independent of the scan order.
            const int above = before[static_cast<size_t>(((y + stage.height - 1) % stage.height) * stage.width + x)];
            if (before[at] == TILE_FLAGSTONES && BLOCKS[above]) stage.codes[at] = TILE_FLAGSTONES_IN_SHADOW;
        }
}

bool CheckStage(const StageSource& stage, std::string& error) {
    if (!PowerOfTwo(stage.width) || !PowerOfTwo(stage.height) || stage.width > 512 || stage.height > 512) {
        error = stage.name + ": width and height must be powers of two up to 512";
        return false;
    }
    // One side of 32 tiles is enough: 32 by 16 passes, 16 by 16 (512 pixels each way) does not.
    if (stage.width * 32 < 1024 && stage.height * 32 < 1024) {
        error = stage.name + ": the world must be at least 1024 pixels wide or high";
        return false;
    }
    int free = 0;
    for (uint8_t c : stage.codes)
        if (c < 16 && !BLOCKS[c]) ++free;
    if (free < 101) {
        error = stage.name + ": fewer than 101 free tiles";
        return false;
    }
    if (stage.name.size() > 200) {
        error = "stage name too long";
        return false;
    }
    return true;
}

Bytes EncodeStage(const StageSource& stage) {
    Bytes out(524, 0);
    const char magic[] = "VELMORA-STAGE";
    std::memcpy(out.data(), magic, sizeof magic - 1);
    out[16] = 1;  // format version, little-endian 32-bit at offset 16
    // The 200-byte limit in CheckStage keeps this copy within the 524-byte block, ending at offset
    // 232 at most.
    std::memcpy(out.data() + 32, stage.name.data(), stage.name.size());  // name, NUL-padded, at offset 32
    PutU32(out, static_cast<uint32_t>(stage.width));
    PutU32(out, static_cast<uint32_t>(stage.height));
    PutU32(out, static_cast<uint32_t>(stage.width * 32));
    PutU32(out, static_cast<uint32_t>(stage.height * 32));
    out.resize(out.size() + 44, 0);
    out.insert(out.end(), stage.codes.begin(), stage.codes.end());
    return out;
}
