/*
 * Holds the graphics state shared through the header's extern declarations, and a reset that
 * repeats the start values, so a changed initialiser must be changed in both places.
 */
#include "graphics/graphics.h"

DispDevice* DDObject = nullptr;
GfxSurface PrimarySurface = {};
GfxSurface BackBuffer = {};
DispPalette* DisplayPalette = nullptr;
DisplayMode DisplayModes[2] = {{320, 240, 8}, {640, 480, 8}};

// Rows follow the SLOT_ numbers, as slot i loads from row i into BitmapSurfaces[i].
const BitmapTableRow BitmapTable[BITMAP_SLOTS] = {
    {"bmp\\文字.bmp", 1, 0},     {"bmp\\マップチップ.bmp", 0, 0}, {"bmp\\キャラ.bmp", 1, 0},
    {"bmp\\敵キャラ.bmp", 1, 1}, {"bmp\\アクセサリ.bmp", 1, 0},   {"bmp\\タイトル.bmp", 0, 0},
    {"bmp\\固定文字.bmp", 1, 0}, {"bmp\\円形マスク.bmp", 1, 0},   {nullptr, 1, 1},
};
GfxSurface BitmapSurfaces[BITMAP_SLOTS] = {};

int32_t WavePhase = 0;
int32_t NoFlip = 0;

PalEntry BasePalette[256] = {};
PalEntry WorkPalette[256] = {};
// Degrees on a sine: 90 gives level 256, the source colours; 0 gives level 0, the target colour.
double FadeOutAngle = 90.0;
double FadeInAngle = 0.0;
bool PaletteUpdate = false;

uint8_t HalfBlendTable[HALF_BLEND_TABLE_SIZE] = {};

void ResetGraphicsGlobals() {
    DDObject = nullptr;
    PrimarySurface = {};
    BackBuffer = {};
    DisplayPalette = nullptr;
    DisplayModes[0] = {320, 240, 8};
    DisplayModes[1] = {640, 480, 8};
    for (GfxSurface& slot : BitmapSurfaces) {
        slot = {};
    }
    WavePhase = 0;
    NoFlip = 0;
    for (int i = 0; i < 256; ++i) {
        BasePalette[i] = {};
        WorkPalette[i] = {};
    }
    // A fade stopped midway leaves its angle there, and the next would start from it.
    FadeOutAngle = 90.0;
    FadeInAngle = 0.0;
    PaletteUpdate = false;
    for (uint8_t& entry : HalfBlendTable) {
        entry = 0;
    }
}
