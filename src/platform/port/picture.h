// Where the picture goes in the device's output, and what changed in it: the layer's arithmetic for every
// device (picture.cpp).
#pragma once
#include <cstdint>

#include "platform/port/port.h"

// The largest 4:3 area of an output of the given size, centred, bars around it.
PortRect PortFitRect(int outputWidth, int outputHeight);

// The area of an output of the given size where the picture is shown, centred with black around it: the
// largest 4:3 area, or with wholeScale the largest whole multiple of the 320x240 screen that fits (the
// 4:3 area when not even one does).
PortRect PortPictureRect(int outputWidth, int outputHeight, bool wholeScale);

// The smallest rectangle holding every pixel where `pixels` (rows `pitch` bytes apart) differ from
// `before` (the same size, rows `width` bytes apart); empty (w 0) when they are the same.
PortRect PortChangedPart(const uint8_t* pixels, const uint8_t* before, int width, int height, int pitch);
