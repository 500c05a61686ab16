// Shared by the surface and bitmap loaders of the graphics layer (not part of its public header).
#pragma once
#include "graphics/graphics.h"
#include "platform/bitmap.h"

// True when the file name fits a record's fileName with its terminating NUL.
bool FileNameFits(const char* fileName);

// Copies a decoded bitmap into the record's surface, turning its bottom-up rows the right way round.
// Only the part that fits both the picture and the surface is copied; a surface that cannot be locked
// gets nothing. Then stores the picture's size in the record.
void CopyBitmapToSurface(GfxSurface* record, const BmpImage& image);
