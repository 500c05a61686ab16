// Animated PNG of the shown screen: the replay tool's moving pictures.
//
// Frames are handed in as they are shown (indices and the display palette of that moment) and kept,
// compactly, until Finish writes the file. The palette changes with the light and the fades, while an
// animated PNG has one colour table for all its frames; so the file is written in 8-bit indexed colour
// with one table of every colour the frames show when they show at most 256, and in 24-bit colour
// otherwise. Either way every frame is exactly the picture the game showed.
//
// Each frame stores only the rectangle in which it differs from the frame before (the rest is kept, as
// the format's "no dispose, overwrite" allows), and a frame equal to the one before only lengthens that
// one's time on screen. All image data is compressed through zlib.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "platform/types.h"

class ApngWriter {
public:
    // Frames of `width` x `height` indices, each enlarged `scale` times (1 or more) in the file.
    ApngWriter(int width, int height, int scale);
    ~ApngWriter();
    ApngWriter(const ApngWriter&) = delete;
    ApngWriter& operator=(const ApngWriter&) = delete;

    // One frame: width x height indices, row after row, shown for `delayMs` milliseconds through
    // `palette`. False only when memory runs out.
    bool AddFrame(const uint8_t* pixels, const PalEntry palette[256], uint32_t delayMs);

    // The whole file; empty when no frame was added.
    std::vector<uint8_t> Finish();

    // What the file was made of, for the tool's summary line.
    size_t FrameCount() const;   // frames in the file (equal neighbours merged)
    bool Indexed() const;        // 8-bit indexed colour; valid after Finish
    size_t ColourCount() const;  // distinct colours shown, counted up to 257

private:
    struct State;
    std::unique_ptr<State> state_;
};
