// The game's random generator: the first draws after a few seeds, pinned. The course of every game for a
// given start time depends on exactly these values, so a change to the generator fails here first.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/common.h"

namespace {

struct Seeded {
    uint32_t seed;
    std::vector<int32_t> draws;
    uint32_t stateAfter;
};

TEST(Random, TheFirstDrawsOfEachSeedArePinned) {
    const Seeded cases[] = {
        {0u, {38, 7719, 21238, 2437, 8855, 11797}, 0x2E15555Eu},
        {1u, {41, 18467, 6334, 26500, 19169, 15724}, 0x3D6C1037u},
        {123456u, {9977, 22818, 10150, 16017, 7706, 20368}, 0x4F909D9Eu},
        {0xDEADBEEFu, {18337, 16920, 18732, 19770, 16163, 20831}, 0x515FD3F5u},
    };
    for (const Seeded& c : cases) {
        SCOPED_TRACE(c.seed);
        SeedRandom(c.seed);
        std::vector<int32_t> got;
        for (size_t i = 0; i < c.draws.size(); ++i) {
            got.push_back(Rand());
        }
        EXPECT_EQ(got, c.draws);
        EXPECT_EQ(RandState, c.stateAfter);
    }
    ResetCommonGlobals();
    EXPECT_EQ(RandState, 0u);
}

}  // namespace
