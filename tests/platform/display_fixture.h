// The platform's 8-bit display on a fresh memory device, opened as the graphics layer opens it: 320x240
// exclusive, a primary with one back buffer, and a palette attached; everything released afterwards, and
// the device must then hold nothing.
#pragma once
#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/headless/headless.h"

class DisplayChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        dev = DispCreate();
        ASSERT_NE(dev, nullptr);
        ASSERT_TRUE(DispSetExclusive(dev));
        ASSERT_TRUE(DispSetMode(dev, 320, 240, 8));
        primary = DispCreatePrimary(dev, 2);
        ASSERT_NE(primary, nullptr);
        back = DispGetBackBuffer(primary);
        ASSERT_NE(back, nullptr);
        palette = DispCreatePalette(dev, startPalette);
        ASSERT_NE(palette, nullptr);
        ASSERT_TRUE(DispAttachPalette(primary, palette));
    }
    void TearDown() override {
        DispReleasePalette(palette);
        DispReleaseSurface(primary);
        EXPECT_EQ(DispReleaseDevice(dev), 0);
    }

    PalEntry startPalette[256] = {};  // the palette's entries, set before SetUp
    DispDevice* dev = nullptr;
    DispSurface* primary = nullptr;
    DispSurface* back = nullptr;
    DispPalette* palette = nullptr;
};
