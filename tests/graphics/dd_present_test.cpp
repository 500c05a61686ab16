// Presentation: the method chosen from the display width and the monitor's refresh rate, and what the
// display then shows of the logical screen.
#include "gfx_fixture.h"
#include "support/shown_frame.h"

namespace {

using gfx_test::GraphicsTest;
using gfx_test::Pattern;
using gfx_test::ReadPixels;

using Presentation = GraphicsTest;

struct PresentCase {
    const char* name;
    bool offer320;
    uint32_t hz;
    bool readable;
    int32_t noFlip;
    int shownWidth;
    bool backKeepsPicture;  // a copy leaves the picture in the back buffer; a flip turns the chain
};

TEST_F(Presentation, ShowsTheLogicalScreenByCopyFlipOrDoubling) {
    const PresentCase cases[] = {
        {"60 Hz copies", true, 60, true, 1, 320, true},
        {"81 Hz copies", true, 81, true, 1, 320, true},
        {"an unreadable rate copies", true, 85, false, 1, 320, true},
        {"82 Hz flips", true, 82, true, 0, 320, false},
        {"85 Hz flips", true, 85, true, 0, 320, false},
        {"640 doubles", false, 85, true, 1, 640, true},
    };
    for (const PresentCase& c : cases) {
        SCOPED_TRACE(c.name);
        DDRelease();
        HeadlessReset();
        ResetGraphicsGlobals();
        HeadlessOfferModes(c.offer320, true);
        HeadlessSetRefreshRate(c.hz, c.readable);
        StartDisplay();
        DDChoosePresentation();
        EXPECT_EQ(NoFlip, c.noFlip);

        // The whole back buffer, so the doubling must take only its top-left 320x240.
        gfx_test::Paint(BackBuffer.surface, Pattern);
        const uint64_t before = HeadlessLastFrame().presented;
        DDPresent();
        LetDeviceShow();
        const HeadlessFrame& shown = HeadlessLastFrame();
        EXPECT_EQ(shown.presented, before + 1);
        ASSERT_EQ(shown.width, c.shownWidth);
        EXPECT_EQ(velmora_test::PixelsUnlike(shown, Pattern), 0);

        const gfx_test::Pixels back = ReadPixels(BackBuffer.surface);
        bool kept = true;
        for (int y = 0; y < 240 && kept; ++y) {
            for (int x = 0; x < 320 && kept; ++x) {
                kept = back.at(x, y) == Pattern(x, y);
            }
        }
        EXPECT_EQ(kept, c.backKeepsPicture);
    }
}

TEST_F(Presentation, FlippingShowsEachNewFrame) {
    HeadlessSetRefreshRate(85, true);
    StartDisplay();
    DDChoosePresentation();
    ASSERT_EQ(NoFlip, 0);
    for (uint8_t colour : {11, 12, 13, 14}) {
        SCOPED_TRACE(int(colour));
        DDFillRect(&BackBuffer, 0, 0, 320, 240, colour);
        DDPresent();
        LetDeviceShow();
        const HeadlessFrame& shown = HeadlessLastFrame();
        EXPECT_EQ(shown.pixels, std::vector<uint8_t>(320 * 240, colour));
    }
}

}  // namespace
