// The pictures of the game, each drawn by its own file.
#pragma once

#include "image.h"

Image DrawLetterSheet();     // "bmp/文字.bmp", 128x48: 8x8 cells, ASCII 32..127, 16 a row
Image DrawMapChips();        // "bmp/マップチップ.bmp", 256x64: tile code c at ((c%8)*32, (c/8)*32)
Image DrawPlayerSheet();     // "bmp/キャラ.bmp", 192x128: cell columns 0..5, facing rows
Image DrawEnemySheet();      // "bmp/敵キャラ.bmp", 384x128: appearance*4 + cell, facing rows
Image DrawAccessorySheet();  // "bmp/アクセサリ.bmp", 320x128: counters, logo, record
Image DrawTitlePicture();    // "bmp/タイトル.bmp", 160x160
Image DrawFixedTexts();      // "bmp/固定文字.bmp", 96x64: clear banner, death mark
Image DrawCircleMask();      // "bmp/円形マスク.bmp", 320x240
Image DrawIcon();            // "icon/velmora.bmp", 64x64

// One 32x32 tile of the map-chip sheet by code.
Image DrawTile(int code);
