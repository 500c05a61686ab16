// The generated stage files: what the game's loader checks, plus what makes a stage playable: five
// different places, every open tile reachable from every other across the wrap, ways across every
// edge, and decorations standing on the floor they are painted on.
#include <algorithm>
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

const char8_t* const STAGES[5] = {u8"ステージ１.bgd", u8"ステージ２.bgd", u8"ステージ３.bgd", u8"ステージ４.bgd",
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
                const size_t i =
                    static_cast<size_t>(((n[1] + s.height) % s.height) * s.width + (n[0] + s.width) % s.width);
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
    for (const char8_t* name : STAGES) {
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
        // the wrap is part of every stage: some way leads across the left and right edge, and some
        // across the top and bottom
        bool acrossSides = false, acrossEnds = false;
        for (int y = 0; y < s.height; ++y)
            acrossSides = acrossSides || (!Blocks(s.codes[static_cast<size_t>(y * s.width)]) &&
                                          !Blocks(s.codes[static_cast<size_t>(y * s.width + s.width - 1)]));
        for (int x = 0; x < s.width; ++x)
            acrossEnds = acrossEnds || (!Blocks(s.codes[static_cast<size_t>(x)]) &&
                                        !Blocks(s.codes[static_cast<size_t>((s.height - 1) * s.width + x)]));
        EXPECT_TRUE(acrossSides) << "no way across the left and right edge";
        EXPECT_TRUE(acrossEnds) << "no way across the top and bottom edge";
        EXPECT_EQ(std::string(s.header.begin(), s.header.begin() + 13), "VELMORA-STAGE");
        EXPECT_TRUE(grids.insert(s.codes).second) << "the same grid as another stage";
        large = large || (s.width == 64 && s.height == 64);
        EXPECT_GE(s.width * s.height, previousArea) << "stages grow from small to large";
        previousArea = s.width * s.height;
    }
    EXPECT_TRUE(large) << "at least one 64x64 stage";
}

Stage LoadStage(int n) { return ParseStage(ReadAll(fs::path(VELMORA_GAME_DIR) / "data" / fs::path(STAGES[n]))); }

// Five places, not variations of one: each stage walks mostly on a floor that no other stage walks on
// mostly, and is walled mostly by a wall that walls no other stage mostly.
TEST(DataStages, EveryStageHasAFloorAndAWallOfItsOwn) {
    std::set<int> floors, walls;
    for (int n = 0; n < 5; ++n) {
        const Stage s = LoadStage(n);
        ASSERT_EQ(s.error, "");
        int open[16] = {}, blocking[16] = {};
        for (uint8_t c : s.codes)
            if (c < 16) ++(Blocks(c) ? blocking : open)[c];
        const int floor = static_cast<int>(std::max_element(open, open + 16) - open);
        const int wall = static_cast<int>(std::max_element(blocking, blocking + 16) - blocking);
        EXPECT_TRUE(floors.insert(floor).second) << "stage " << n + 1 << " walks mostly on tile " << floor << " too";
        EXPECT_TRUE(walls.insert(wall).second) << "stage " << n + 1 << " is walled mostly by tile " << wall << " too";
    }
}

// The crypt's walls cast their shadow on the floor below them: a flagstone tile right below a blocking
// tile (across the wrap too) is the shadowed one, and the shadowed one lies nowhere else.
TEST(DataStages, WallsCastTheirShadowOnTheFlagstonesBelow) {
    int shadowed = 0;
    for (int n = 0; n < 5; ++n) {
        const Stage s = LoadStage(n);
        ASSERT_EQ(s.error, "");
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const uint8_t c = s.codes[static_cast<size_t>(y * s.width + x)];
                const uint8_t above = s.codes[static_cast<size_t>(((y + s.height - 1) % s.height) * s.width + x)];
                if (c == 0 || c == 12) {
                    EXPECT_EQ(Blocks(above), c == 12)
                        << "stage " << n + 1 << " tile " << int(c) << " at " << x << "," << y;
                }
                shadowed += c == 12;
            }
    }
    EXPECT_GT(shadowed, 0);
}

// The tile sheet is shared, so each decoration is painted on one floor; the maps put it where that floor
// is around it, or it would show as a patch of another floor. Its picture is that floor along its edges,
// and in every stage most of its open neighbours are that floor (or the decoration itself).
TEST(DataStages, DecorationsStandOnTheFloorTheyArePaintedOn) {
    const Bitmap chips = ParseBmp(ReadAll(fs::path(VELMORA_GAME_DIR) / "bmp" / fs::path(u8"マップチップ.bmp")));
    ASSERT_EQ(chips.error, "");
    struct Decoration {
        const char* what;
        int code, floor;
    };
    const Decoration decorations[] = {
        {"gravestone", 3, 11}, {"bones", 14, 4}, {"flagstones in a wall's shadow", 12, 0}};
    for (const Decoration& d : decorations) {
        SCOPED_TRACE(d.what);
        int edge = 0, same = 0;
        for (int i = 0; i < 32; ++i)
            for (const auto& [x, y] : {std::pair{i, 0}, std::pair{i, 31}, std::pair{0, i}, std::pair{31, i}}) {
                ++edge;
                same += chips.At((d.code % 8) * 32 + x, (d.code / 8) * 32 + y) ==
                        chips.At((d.floor % 8) * 32 + x, (d.floor / 8) * 32 + y);
            }
        EXPECT_GE(same * 2, edge) << "the picture's edges are not its floor";
        for (int n = 0; n < 5; ++n) {
            const Stage s = LoadStage(n);
            ASSERT_EQ(s.error, "");
            int open = 0, onFloor = 0;
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x) {
                    if (s.codes[static_cast<size_t>(y * s.width + x)] != d.code) continue;
                    const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
                    for (const auto& p : next) {
                        const uint8_t c = s.codes[static_cast<size_t>(((p[1] + s.height) % s.height) * s.width +
                                                                      (p[0] + s.width) % s.width)];
                        if (Blocks(c)) continue;
                        ++open;
                        onFloor += c == d.floor || c == d.code;
                    }
                }
            EXPECT_GE(onFloor * 4, open * 3)
                << "stage " << n + 1 << ": " << onFloor << " of " << open << " open neighbours are its floor";
        }
    }
}

}  // namespace
