// The port's own screens, on the layer's two hooks: the overlay step between the game's picture and the
// device (picture.cpp) and the key taker in front of the bindings (input.cpp).
#include "platform/port/screens.h"

#include "platform/port/port_internal.h"

namespace {

PortScreen Current = {};
bool Open = false;
PortSignDraw Sign = nullptr;

void Draw(uint32_t* pixels, int width, int height, const PortPixelFormat& format, void*) {
    if (Open) {
        if (Current.draw != nullptr) Current.draw(pixels, width, height, format, Current.context);
    } else if (Sign != nullptr) {
        Sign(pixels, width, height, format);
    }
}

// The overlay step is there while something is drawn over the picture.
void SetOverlay() { PictureSetOverlay(Open || Sign != nullptr ? Draw : nullptr, nullptr); }

bool TakeKey(RawKey key, bool repeat, void*) {
    return Current.key != nullptr && Current.key(key, repeat, Current.context);
}

}  // namespace

void PortScreenOpen(const PortScreen& screen) {
    const bool wasOpen = Open;
    Current = screen;
    Open = true;
    SetOverlay();
    InputSetKeyTaker(TakeKey, nullptr);
    if (!wasOpen) ActivityScreen(true);
    PortRedraw();
}

void PortScreenClose() {
    if (!Open) return;
    Open = false;
    Current = PortScreen{};
    SetOverlay();
    InputSetKeyTaker(nullptr, nullptr);
    ActivityScreen(false);
    PortRedraw();
}

bool PortScreenShown() { return Open; }

void PortScreenRedraw() {
    if (Open) PortRedraw();
}

void PortSignShow(PortSignDraw draw) {
    Sign = draw;
    SetOverlay();
    if (!Open) PortRedraw();
}

void PortSignHide() {
    if (Sign == nullptr) return;
    Sign = nullptr;
    SetOverlay();
    if (!Open) PortRedraw();
}

void ScreensReset() {
    Open = false;
    Current = PortScreen{};
    Sign = nullptr;
}
