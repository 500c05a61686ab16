// "Setting.ini": the one integer after the first "=" of the file. Read byte by byte into a line buffer
// of 2048 bytes: the key (never examined) up to the "=", then the value up to a blank, "/", a line feed
// or a NUL. A file that ends, or a text that outgrows the buffer, before that gives no value.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/files.h"
#include "shell/shell.h"

namespace {

constexpr size_t LINE_BUFFER = 2048;
// The key is stored without its blanks, so a longer file could still hold a value; none of ours is
// anywhere near this.
constexpr size_t SETTING_FILE_CAP = 64 * 1024;

bool IsBlank(uint8_t c) { return c == ' ' || c == '\t'; }

bool EndsValue(uint8_t c) { return c == ' ' || c == '\t' || c == '/' || c == '\n' || c == '\0'; }

bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Decimal conversion: leading white space, an optional sign, the digits up to the first non-digit; no
// digits gives 0. A number beyond 32 bits stops at the nearest end of the range.
int32_t DecimalValue(const uint8_t* text) {
    const uint8_t* p = text;
    while (IsSpace(*p)) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    const int64_t limit = negative ? int64_t(INT32_MAX) + 1 : int64_t(INT32_MAX);
    int64_t magnitude = 0;
    while (*p >= '0' && *p <= '9') {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > limit) {
            magnitude = limit;
        }
        ++p;
    }
    return int32_t(negative ? -magnitude : magnitude);
}

}  // namespace

bool ParseSetting(std::span<const uint8_t> bytes, int32_t* value) {
    uint8_t line[LINE_BUFFER];
    size_t pos = 0;

    // Key phase: everything but blanks is stored, the "=" included.
    size_t stored = 0;
    for (;;) {
        if (pos >= bytes.size()) {
            return false;
        }
        const uint8_t c = bytes[pos++];
        if (IsBlank(c)) {
            continue;
        }
        if (stored >= LINE_BUFFER) {
            return false;
        }
        line[stored++] = c;
        if (c == '=') {
            break;
        }
    }

    // Value phase, from the start of the buffer again: blanks before it dropped, then stored up to its
    // ending byte, which becomes the terminator.
    stored = 0;
    bool started = false;
    for (;;) {
        if (pos >= bytes.size() || stored >= LINE_BUFFER) {
            return false;
        }
        const uint8_t c = bytes[pos++];
        if (!started && IsBlank(c)) {
            continue;
        }
        started = true;
        if (EndsValue(c)) {
            line[stored] = '\0';
            break;
        }
        line[stored++] = c;
    }

    if (value != nullptr) {
        *value = DecimalValue(line);
    }
    return true;
}

bool LoadSetting(int32_t* value) {
    std::vector<uint8_t> bytes;
    if (!FileReadHead("Setting.ini", &bytes, SETTING_FILE_CAP)) {
        return false;
    }
    return ParseSetting(bytes, value);
}
