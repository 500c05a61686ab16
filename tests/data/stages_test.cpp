// The generated stage files: what the game's loader checks, plus what makes a stage playable: five
// different places, every open tile reachable from every other across the wrap.
#include <filesystem>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data_files.h"

namespace {

namespace fs = std::filesystem;
using namespace datafiles;

const char8_t* const kStages[5] = {u8"ステージ１.bgd", u8"ステージ２.bgd", u8"ステージ３.bgd", u8"ステージ４.bgd",
                                   u8"ステージ５.bgd"};

bool PowerOfTwo(int v) { return v >= 1 && (v & (v - 1)) == 0; }

// Number of four-way connected groups of open tiles on the wrapping grid.
int OpenRegions(const Stage& s) {
    std::vector<bool> seen(s.codes.size(), false);
    int regions = 0;
    for (size_t start = 0; start < s.codes.size(); ++start) {
        if (seen[start] || Blocks(s.codes[start])) continue;
        ++regions;
        std::queue<size_t> q;
        q.push(start);
        seen[start] = true;
        while (!q.empty()) {
            const int x = static_cast<int>(q.front() % static_cast<size_t>(s.width));
            const int y = static_cast<int>(q.front() / static_cast<size_t>(s.width));
            q.pop();
            const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
            for (const auto& n : next) {
                const size_t i = static_cast<size_t>(((n[1] + s.height) % s.height) * s.width + (n[0] + s.width) % s.width);
                if (!seen[i] && !Blocks(s.codes[i])) {
                    seen[i] = true;
                    q.push(i);
                }
            }
        }
    }
    return regions;
}

TEST(DataStages, EveryStagePassesTheLoadersChecks) {
    std::set<std::vector<uint8_t>> grids;
    bool large = false;
    int previousArea = 0;
    for (const char8_t* name : kStages) {
        SCOPED_TRACE(reinterpret_cast<const char*>(name));
        const Bytes file = ReadAll(fs::path(VELMORA_GAME_DIR) / "data" / fs::path(name));
        const Stage s = ParseStage(file);
        ASSERT_EQ(s.error, "");
        EXPECT_TRUE(PowerOfTwo(s.width) && s.width <= 512);
        EXPECT_TRUE(PowerOfTwo(s.height) && s.height <= 512);
        EXPECT_EQ(s.pixelWidth, 32 * s.width);
        EXPECT_EQ(s.pixelHeight, 32 * s.height);
        EXPECT_TRUE(s.pixelWidth >= 1024 || s.pixelHeight >= 1024);
        EXPECT_EQ(file.size(), 584u + s.codes.size()) << "nothing after the grid";
        int open = 0;
        for (uint8_t c : s.codes) {
            ASSERT_LT(c, 16);
            if (!Blocks(c)) ++open;
        }
        // the game scatters 100 closed objects over any tiles: far more open tiles than that
        EXPECT_GE(open, 400);
        EXPECT_EQ(OpenRegions(s), 1) << "some open tiles cannot be reached";
        EXPECT_EQ(std::string(s.header.begin(), s.header.begin() + 13), "VELMORA-STAGE");
        EXPECT_TRUE(grids.insert(s.codes).second) << "the same grid as another stage";
        large = large || (s.width == 64 && s.height == 64);
        EXPECT_GE(s.width * s.height, previousArea) << "stages grow from small to large";
        previousArea = s.width * s.height;
    }
    EXPECT_TRUE(large) << "at least one 64x64 stage";
}

}  // namespace
