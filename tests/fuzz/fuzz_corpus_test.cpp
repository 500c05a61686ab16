// Every committed fuzz seed and crash input, fed to the same entry points the fuzzers use. A file named
// ok-* must be accepted by its reader and bad-* rejected; crash-* only has to come back (the sanitizer
// build catches what it did wrong).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_entries.h"
#include "platform/headless/headless.h"

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* folder;
    int (*entry)(const uint8_t*, size_t);
};

const Target TARGETS[] = {
    {"bitmap", FuzzBitmap}, {"wave", FuzzWave}, {"stage", FuzzStage}, {"setting", FuzzSetting}, {"script", FuzzScript},
};

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FuzzCorpus : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzCorpus, EveryCommittedInputGetsItsVerdict) {
    HeadlessReset();
    const fs::path folder = fs::path(VELMORA_SOURCE_DIR) / "fuzz" / "corpus" / GetParam().folder;
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const std::vector<uint8_t> bytes = ReadBytes(entry.path());
        const int accepted = GetParam().entry(bytes.data(), bytes.size());
        if (name.rfind("ok-", 0) == 0) {
            EXPECT_EQ(accepted, 1) << name;
        } else if (name.rfind("bad-", 0) == 0) {
            EXPECT_EQ(accepted, 0) << name;
        }
        ++seen;
    }
    EXPECT_GT(seen, 0) << "no committed inputs in " << folder;
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzCorpus, ::testing::ValuesIn(TARGETS),
                         [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.folder); });

}  // namespace
