// The pause sign: while the game is paused, a small plate saying so over the picture on every device,
// where a full screen hides the window's title (the game's own sign). Never in a screenshot: it is one
// of the port's signs (screens.h), drawn only into what the device shows.
#include <string>

#include "platform/port/canvas.h"
#include "platform/port/port_internal.h"
#include "platform/port/screens.h"

namespace {

constexpr const char* WORD = "PAUSED";
// Below the lit circle around the player, clear of the stage's figures above it.
constexpr int PLATE_TOP = 204;
constexpr int PAD_X = 8;
constexpr int PAD_Y = 5;
constexpr int LAMP_GAP = 6;

std::string FirstTitle;
bool Paused = false;

void DrawSign(uint32_t* pixels, int width, int height, const PortPixelFormat& format) {
    const Canvas canvas = CanvasOf(pixels, width, height, format);
    const std::string lamp(1, CANVAS_LAMP);
    const int lampWidth = CanvasTextWidth(lamp, FACE_TEXT);
    const int wordWidth = CanvasTextWidth(WORD, FACE_TITLE);
    const int w = 2 * PAD_X + 2 * (lampWidth + LAMP_GAP) + wordWidth;
    const int h = 2 * PAD_Y + CANVAS_TITLE_HEIGHT;
    const int x = (CanvasWidth(canvas) - w) / 2;
    const int y = PLATE_TOP;
    CanvasFrame(canvas, x - 1, y - 1, w + 2, h + 2, LOOK_EDGE_DARK);
    CanvasFill(canvas, x + 1, y + 1, w - 2, h - 2, LOOK_PLATE, 224);
    CanvasFrame(canvas, x, y, w, h, LOOK_EDGE);
    CanvasFrame(canvas, x + 1, y + 1, w - 2, h - 2, LOOK_EDGE_INNER);
    const CanvasInk amber{LOOK_TITLE_TOP, LOOK_TITLE_BOTTOM, true, LOOK_SHADOW};
    int at = x + PAD_X;
    const int lampY = y + PAD_Y + (CANVAS_TITLE_HEIGHT - 7) / 2;
    at = CanvasText(canvas, at, lampY, lamp, FACE_TEXT, amber) + LAMP_GAP;
    at = CanvasText(canvas, at, y + PAD_Y, WORD, FACE_TITLE, amber) + LAMP_GAP;
    CanvasText(canvas, at, lampY, lamp, FACE_TEXT, amber);
}

}  // namespace

void PauseSignWindowOpening(const char* title) {
    FirstTitle = title != nullptr ? title : "";
    Paused = false;
    PortSignHide();
}

void PauseSignTitled(const char* title) {
    // The game names its window anew only to say that it is paused, and names it as at first again
    // when it goes on.
    const bool paused = title != nullptr && FirstTitle != title;
    if (paused == Paused) return;
    Paused = paused;
    if (paused) {
        PortSignShow(DrawSign);
    } else {
        PortSignHide();
    }
}

void PauseSignReset() {
    FirstTitle.clear();
    Paused = false;
}
