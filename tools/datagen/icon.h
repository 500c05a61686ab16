// The game's icon, made from its own pictures: the lamp-bearer standing on a disc of lit floor, as the
// play view shows him. Every size is drawn pixel for pixel at a whole-number scale of the game's art.
#pragma once

#include <filesystem>

#include "image.h"

// The sizes of the desktop's icon theme, in pixels.
constexpr int ICON_SIZES[] = {16, 32, 48, 64, 128, 256};

// The icon at one of ICON_SIZES, square, index 0 transparent.
Image DrawIconAt(int size);

// Writes DIR/NxN/apps/velmora.png for every size of ICON_SIZES (the layout of an icon theme such as
// hicolor); false with a message when a file cannot be written.
bool WriteIconTheme(const std::filesystem::path& dir);

// The icon of an installed web page: a maskable one fills its whole square (a launcher cuts it to its own
// shape, keeping at least the middle 80 % of it), the lit disc well inside on the dark of the rim.
Image DrawMaskableIcon(int size);

// Writes DIR/icon-192.png, DIR/icon-512.png and DIR/icon-maskable-512.png, the icons a web app manifest
// names; false with a message when a file cannot be written.
bool WriteWebIcons(const std::filesystem::path& dir);
