// Where a frame of the game ends: when a new picture is shown, except a picture shown only to repaint an
// uncovered window (the game read no input for it, and a replay never gets such a request). The one
// rule for the flight recorder, the playback and so the replay tool.
#include "platform/port/playback.h"
#include "platform/port/port_internal.h"
#include "platform/port/recorder.h"

namespace {

bool Asked = false;        // the game read the keyboard or the joystick in this frame
bool PaintPosted = false;  // a repaint request went to the game since the last frame

}  // namespace

void FramesAsked() { Asked = true; }

void FramesPaintPosted() { PaintPosted = true; }

void FramesShown() {
    const bool repaintOnly = !Asked && PaintPosted;
    Asked = false;
    PaintPosted = false;
    if (repaintOnly) return;
    PlaybackFrameEnd();
    RecorderFrameEnd();
}

void FramesReset() {
    Asked = false;
    PaintPosted = false;
}
