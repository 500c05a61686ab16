// The settings file: the integer after the first "=", read byte by byte.
#include <gtest/gtest.h>

#include <string>

#include "support/game_dir.h"

namespace {

using velmora_test::GameFolder;
using velmora_test::WriteText;

// One row of the table. The content is a std::string and not a C string, so that a row can hold a
// NUL in its middle. Where gives is false the test ignores value and expects the out value
// untouched.
struct SettingCase {
    const char* name;
    std::string file;
    bool gives;     // the file gives a value
    int32_t value;  // the value it gives
};

// The rows keep a value that reads as 0 apart from no value at all: "mode=\n" gives 0, but
// "mode=1" gives nothing, because a value counts only when a line feed or NUL ends it. A lone CR
// does not end it, so "mode=12\r" gives nothing either.
std::vector<SettingCase> SettingCases() {
    return {
        {"one with CR LF after it", "mode=1\r\n", true, 1},
        {"zero", "mode=0\n", true, 0},
        {"negative", "mode=-3\n", true, -3},
        {"plus sign", "mode=+12\n", true, 12},
        {"empty value", "mode=\n", true, 0},
        {"value starting with a comment", "mode=/ 1\n", true, 0},
        {"comment after the value", "mode=2// big screen\n", true, 2},
        {"letters", "mode=abc\n", true, 0},
        {"digits then letters", "mode=42abc\n", true, 42},
        {"blanks around the value", "mode = \t 7 \t\n", true, 7},
        {"key with spaces and tabs", "screen \t mode\t=5\n", true, 5},
        {"several lines before the =", "[display]\r\n; comment\r\nmode=9\r\n", true, 9},
        {"no key at all", "=4\n", true, 4},
        {"value ended by NUL", std::string("mode=8\0rest", 11), true, 8},
        {"only the first of two lines counts", "a=3\nb=4\n", true, 3},
        {"a second = is part of the value", "a==5\n", true, 0},
        {"beyond 32 bits stops at the top", "a=99999999999999999999\n", true, INT32_MAX},
        {"beyond 32 bits below stops at the bottom", "a=-99999999999999999999\n", true, INT32_MIN},
        {"the lowest 32-bit value", "a=-2147483648\n", true, INT32_MIN},
        {"empty file", "", false, 0},
        {"no =", "mode 1\n", false, 0},
        {"last byte is the value's last digit", "mode=1", false, 0},
        {"only blanks after the =", "mode=  \t", false, 0},
        {"value runs to the end", "mode=12\r", false, 0},
    };
}

TEST(ParseSetting, ReadsTheValueAfterTheFirstEquals) {
    for (const SettingCase& c : SettingCases()) {
        SCOPED_TRACE(c.name);
        // A start value that no row expects, so a stray write shows up even when it writes 0.
        int32_t value = 0x5A5A;
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.file.data());
        const bool gives = ParseSetting(std::span<const uint8_t>(bytes, c.file.size()), &value);
        EXPECT_EQ(gives, c.gives);
        // Without a value the out value is not written.
        EXPECT_EQ(value, c.gives ? c.value : 0x5A5A);
    }
}

TEST(ParseSetting, KeyAndValueMustFitTheLineBuffer) {
    // The key is stored with its "=" and without blanks: 2047 bytes and the "=" fit, 2048 do not.
    const std::string fits = std::string(2047, 'k') + "=6\n";
    const std::string tooLong = std::string(2048, 'k') + "=6\n";
    // The blanks alone outnumber the buffer's bytes, yet only "k=" is stored, so the limit applies
    // after blanks are dropped.
    const std::string blanksDropped = std::string(5000, ' ') + "k=6\n";
    // The value with its terminator: 2047 digits fit, 2048 do not.
    const std::string longValue = "k=" + std::string(2046, '0') + "1\n";
    // 2047 zeros and the 1 make 2048 digits. The zeros keep the number small, so length alone
    // decides.
    const std::string valueTooLong = "k=" + std::string(2047, '0') + "1\n";

    auto parse = [](const std::string& s, int32_t* v) {
        return ParseSetting(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size()), v);
    };
    int32_t value = -1;
    EXPECT_TRUE(parse(fits, &value));
    EXPECT_EQ(value, 6);
    // The call before left 6 here; without this reset an unwritten value could not be told from an
    // old one.
    value = -1;
    EXPECT_FALSE(parse(tooLong, &value));
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(parse(blanksDropped, &value));
    EXPECT_EQ(value, 6);
    EXPECT_TRUE(parse(longValue, &value));
    EXPECT_EQ(value, 1);
    value = -1;
    EXPECT_FALSE(parse(valueTooLong, &value));
    EXPECT_EQ(value, -1);
}

// Takes one folder through three states: no file, a good file, and a file whose value has no end.
// Both failures must leave the caller's number as it was.
TEST(LoadSetting, ReadsSettingIniFromTheWorkingFolder) {
    velmora_test::ResetGlobals();
    GameFolder folder(false);
    int32_t value = 77;
    EXPECT_FALSE(LoadSetting(&value)) << "no file";
    EXPECT_EQ(value, 77);

    SettingFile{" 1", "\r\n", "screen mode "}.WriteTo(folder.temp.path);  // blanks around the "="
    EXPECT_TRUE(LoadSetting(&value));
    EXPECT_EQ(value, 1);

    SettingFile{"1", ""}.WriteTo(folder.temp.path);  // no line end: the value is not taken
    // The last load left 1, the very number this file holds, so a value wrongly taken would go
    // unseen without the reset.
    value = 77;
    EXPECT_FALSE(LoadSetting(&value));
    EXPECT_EQ(value, 77);
}

}  // namespace
