// The golden trace: what velmora-replay wrote, frame by frame, for a fixture script on fresh data, kept in
// the repository so that any change in the game's course fails at its first frame and names the field.
//
// Each trace line is reduced to its fields by path ("lives", "player.x", "tiles.closed"): values as the
// trace writes them, except a list of objects ("enemies"), which keeps its length and, for each member,
// a 32-bit FNV-1a of that member's values over the list ("enemies.x"). The file (gzip) holds one line a
// frame: the frame number, then "path=value" for every field that differs from the frame before (all of
// them on the first line; "path=" when a field is gone).
//
// When the game's course changes on purpose, write the file again and commit it with the change:
//   cmake --build build --target update-golden-trace
#pragma once
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/replay_run.h"
#include "platform/port/fnv.h"

namespace e2e {

// One frame's fields by path, in the order the line writes them.
using GoldenFields = std::vector<std::pair<std::string, std::string>>;

inline uint32_t Fold32(uint64_t hash) { return static_cast<uint32_t>(hash ^ (hash >> 32)); }

inline void ReduceInto(const std::string& path, const JsonValue& value, GoldenFields* out) {
    if (value.kind == JsonValue::OBJECT) {
        for (const auto& [name, member] : value.members) {
            ReduceInto(path + "." + name, member, out);
        }
        return;
    }
    const bool listOfObjects =
        value.kind == JsonValue::ARRAY && !value.items.empty() && value.items.front().kind == JsonValue::OBJECT;
    if (!listOfObjects) {
        out->emplace_back(path, Canonical(value));
        return;
    }
    out->emplace_back(path, std::to_string(value.items.size()));
    for (const auto& [name, unused] : value.items.front().members) {
        uint64_t hash = FNV64_OFFSET;
        for (const JsonValue& item : value.items) {
            const JsonValue* member = item.Find(name);
            const std::string text = (member != nullptr ? Canonical(*member) : "?") + ",";
            hash = Fnv1a64(text.data(), text.size(), hash);
        }
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08x", Fold32(hash));
        out->emplace_back(path + "." + name, hex);
    }
}

inline GoldenFields Reduce(const JsonValue& line) {
    GoldenFields fields;
    for (const auto& [name, value] : line.members) {
        if (name != "frame") {
            ReduceInto(name, value, &fields);
        }
    }
    return fields;
}

// The golden file's text for a run: one delta line a frame after the header.
inline std::string GoldenText(const Outcome& run, const std::string& header) {
    std::string text = header;
    std::map<std::string, std::string> previous;
    for (size_t i = 0; i < run.frames.size(); ++i) {
        std::map<std::string, std::string> current;
        std::string line = std::to_string(i + 1);
        for (const auto& [path, value] : Reduce(run.frames[i])) {
            current[path] = value;
            auto was = previous.find(path);
            if (was == previous.end() || was->second != value) {
                line += " " + path + "=" + value;
            }
        }
        for (const auto& [path, value] : previous) {
            if (current.count(path) == 0) {
                line += " " + path + "=";
            }
        }
        text += line + "\n";
        previous = std::move(current);
    }
    return text;
}

inline bool WriteGzip(const fs::path& path, const std::string& text) {
    gzFile file = gzopen(path.string().c_str(), "wb9");
    if (file == nullptr) {
        return false;
    }
    const bool written = gzwrite(file, text.data(), static_cast<unsigned>(text.size())) == int(text.size());
    return gzclose(file) == Z_OK && written;
}

inline bool ReadGzip(const fs::path& path, std::string* text) {
    gzFile file = gzopen(path.string().c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    char buffer[65536];
    int got = 0;
    while ((got = gzread(file, buffer, sizeof buffer)) > 0) {
        text->append(buffer, static_cast<size_t>(got));
    }
    return gzclose(file) == Z_OK && got == 0;
}

// The golden file read back: every frame's whole set of fields.
struct GoldenTrace {
    std::vector<std::map<std::string, std::string>> frames;
    std::string error;  // why it could not be read
};

inline GoldenTrace ParseGolden(const std::string& text) {
    GoldenTrace golden;
    std::map<std::string, std::string> state;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word != std::to_string(golden.frames.size() + 1)) {
            golden.error = "frame " + std::to_string(golden.frames.size() + 1) + " is missing";
            return golden;
        }
        while (words >> word) {
            const size_t equals = word.find('=');
            if (equals == std::string::npos) {
                golden.error = "a field without '=' in frame " + std::to_string(golden.frames.size() + 1);
                return golden;
            }
            const std::string path = word.substr(0, equals);
            if (equals + 1 == word.size()) {
                state.erase(path);
            } else {
                state[path] = word.substr(equals + 1);
            }
        }
        golden.frames.push_back(state);
    }
    return golden;
}

// Empty when the run follows the golden trace; otherwise the first frame that differs, with every field
// that differs there (golden value, then the run's).
inline std::string FirstDifference(const GoldenTrace& golden, const Outcome& run) {
    const size_t common = std::min(golden.frames.size(), run.frames.size());
    for (size_t i = 0; i < common; ++i) {
        const std::map<std::string, std::string>& want = golden.frames[i];
        std::string differences;
        std::map<std::string, bool> seen;
        for (const auto& [path, value] : Reduce(run.frames[i])) {
            seen[path] = true;
            auto expected = want.find(path);
            if (expected == want.end()) {
                differences += "\n  " + path + ": not in the golden trace, now " + value;
            } else if (expected->second != value) {
                differences += "\n  " + path + ": golden " + expected->second + ", now " + value;
            }
        }
        for (const auto& [path, value] : want) {
            if (seen.count(path) == 0) {
                differences += "\n  " + path + ": golden " + value + ", now missing";
            }
        }
        if (!differences.empty()) {
            return "frame " + std::to_string(i + 1) + " is the first that differs:" + differences;
        }
    }
    if (golden.frames.size() != run.frames.size()) {
        return "the run has " + std::to_string(run.frames.size()) + " frames, the golden trace " +
               std::to_string(golden.frames.size());
    }
    return "";
}

// True when the golden files are to be written instead of compared (update-golden-trace sets it).
inline bool UpdatingGolden() {
    const char* update = std::getenv("VELMORA_UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}

}  // namespace e2e
