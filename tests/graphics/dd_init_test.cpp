// Display set-up and teardown: each failing step with its text and what the teardown then gives back,
// the choice of display mode, the start-up palette, and the box about objects left alive.
#include "gfx_fixture.h"

namespace {

using gfx_test::GraphicsTest;

using DisplayInit = GraphicsTest;

struct InitFailure {
    const char* text;
    FaultPoint fault;    // FAULT_COUNT: no mode offered instead
    bool devicePresent;  // what exists when the set-up gave up
    bool primaryPresent;
    bool backPresent;
    bool palettePresent;
};

TEST_F(DisplayInit, EachFailingStepTracesItsTextAndTheTeardownGivesEverythingBack) {
    const InitFailure cases[] = {
        {"CREATEEX_ERR", FAULT_DISP_CREATE, false, false, false, false},
        {"SETCOOPLEVEL_ERR", FAULT_DISP_EXCLUSIVE, true, false, false, false},
        {"SETDISPLAYMODE_ERR", FAULT_COUNT, true, false, false, false},
        {"CREATESURFACE_ERR", FAULT_DISP_PRIMARY, true, false, false, false},
        {"GETATTACHEDSURFACE_ERR", FAULT_DISP_BACKBUFFER, true, true, false, false},
        {"CREATEPALETTE_ERR", FAULT_DISP_PALETTE, true, true, true, false},
        {"SETPALETTE_ERR", FAULT_DISP_ATTACH, true, true, true, true},
    };
    for (const InitFailure& c : cases) {
        SCOPED_TRACE(c.text);
        HeadlessReset();
        ResetGraphicsGlobals();
        if (c.fault == FAULT_COUNT) {
            HeadlessOfferModes(false, false);
        } else {
            HeadlessFailAt(c.fault, 1);
        }
        EXPECT_FALSE(DDInit(DisplayModes));
        EXPECT_EQ(HeadlessDebugLines(), std::vector<std::string>{c.text});
        EXPECT_EQ(DDObject != nullptr, c.devicePresent);
        EXPECT_EQ(PrimarySurface.surface != nullptr, c.primaryPresent);
        EXPECT_EQ(BackBuffer.surface != nullptr, c.backPresent);
        EXPECT_EQ(DisplayPalette != nullptr, c.palettePresent);

        // Whatever the set-up left is released, so the display object has nothing alive: no box.
        DDRelease();
        EXPECT_TRUE(HeadlessMessageBoxes().empty());
        EXPECT_EQ(DDObject, nullptr);
        EXPECT_EQ(PrimarySurface.surface, nullptr);
        EXPECT_EQ(BackBuffer.surface, nullptr);
        EXPECT_EQ(DisplayPalette, nullptr);
    }
}

struct ModeCase {
    const char* name;
    int32_t firstWidth;
    bool offer320;
    int32_t width;
    int32_t height;
};

TEST_F(DisplayInit, TakesTheFirstModeTheDisplayAccepts) {
    const ModeCase cases[] = {
        {"320x240 first", 320, true, 320, 240},
        {"a setting that asks for 319 wide", 319, true, 640, 480},
        {"a display without 320x240", 320, false, 640, 480},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessReset();
        ResetGraphicsGlobals();
        DisplayModes[0].width = c.firstWidth;
        HeadlessOfferModes(c.offer320, true);
        ASSERT_TRUE(DDInit(DisplayModes));
        EXPECT_TRUE(HeadlessDebugLines().empty());
        for (const GfxSurface* record : {&PrimarySurface, &BackBuffer}) {
            EXPECT_EQ(record->width, c.width);
            EXPECT_EQ(record->height, c.height);
            EXPECT_EQ(record->sysMemory, 0);
        }
        DispLockInfo info{};
        ASSERT_TRUE(DispLock(BackBuffer.surface, &info));
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        DispUnlock(BackBuffer.surface);
        DDRelease();
    }
}

TEST_F(DisplayInit, ShowsTheStartUpRampAndHidesTheCursor) {
    StartDisplay();
    // Only the palette changed since the device last looked: it still shows it with the frame.
    LetDeviceShow();
    const HeadlessFrame& shown = HeadlessLastFrame();
    EXPECT_EQ(shown.palette[0].red, 0);
    EXPECT_EQ(shown.palette[0].green, 0);
    EXPECT_EQ(shown.palette[0].blue, 255);
    EXPECT_EQ(shown.palette[0].flags, 1);
    for (int i = 1; i < 256; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown.palette[i].red, i);
        EXPECT_EQ(shown.palette[i].green, i);
        EXPECT_EQ(shown.palette[i].blue, 0);
        EXPECT_EQ(shown.palette[i].flags, 1);
    }
    // The cursor's count is already below 0: one more hide lowers it further.
    EXPECT_LT(WinShowCursor(false), -1);
}

TEST_F(DisplayInit, ReleaseOrderEndsWithTheBoxWhenSomethingWasLeftAlive) {
    StartDisplay();
    ASSERT_TRUE(DDCreateSurface(&BitmapSurfaces[0], 16, 16, 1, 0));
    ASSERT_TRUE(DDCreateSurface(&BitmapSurfaces[8], 16, 16, 1, 1));
    DispSurface* stray = DispCreateSurface(DDObject, 8, 8, true);
    ASSERT_NE(stray, nullptr);

    DDRelease();
    ASSERT_EQ(HeadlessMessageBoxes().size(), 1u);
    EXPECT_EQ(HeadlessMessageBoxes()[0].text, "解放漏れがあります");
    EXPECT_EQ(HeadlessMessageBoxes()[0].caption, "DirectDraw");
    EXPECT_EQ(HeadlessMessageBoxes()[0].icon, 1);
    EXPECT_EQ(DDObject, nullptr);
    EXPECT_EQ(BitmapSurfaces[0].surface, nullptr);
    EXPECT_EQ(BitmapSurfaces[8].surface, nullptr);
    DispReleaseSurface(stray);

    // A second teardown finds nothing left and does nothing.
    DDRelease();
    EXPECT_EQ(HeadlessMessageBoxes().size(), 1u);
}

}  // namespace
