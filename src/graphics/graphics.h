// The graphics layer: the display and its surfaces, bitmaps and the game palette, blits and
// presentation, palette fading, and translucent drawing through a precomputed table.
#pragma once
#include <cstdint>
#include <span>
#include "platform/display.h"
#include "platform/types.h"

// The logical screen: the top-left 320x240 of BackBuffer, whatever the display's size. The play view is
// the square inside it where the stage is shown.
constexpr int32_t LOGICAL_WIDTH = 320;
constexpr int32_t LOGICAL_HEIGHT = 240;
constexpr int32_t VIEW_LEFT = 80;
constexpr int32_t VIEW_TOP = 40;
constexpr int32_t VIEW_SIZE = 160;

// Palette entries 0..FADED_ENTRIES-1 carry every colour that fades with the light; the rest never fade
// and stay readable in the dark.
constexpr int32_t FADED_ENTRIES = 217;
// Degrees a scene's fade-in or fade-out moves each frame.
constexpr double FADE_STEP = 2.0;

// ---- Display set-up and teardown ----

// One surface with its size, the bitmap file it came from and its memory placement.
struct GfxSurface {
    DispSurface* surface;  // empty when nullptr; the holder releases it
    int32_t width;
    int32_t height;
    char fileName[260];  // the bitmap file it was loaded from; empty when none
    int32_t sysMemory;   // 0: may be in video memory, reloaded after a loss; 1: system memory
};

struct DisplayMode {
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;
};

extern DispDevice* DDObject;
extern GfxSurface PrimarySurface;
extern GfxSurface BackBuffer;
extern DispPalette* DisplayPalette;
// Tried in order: 320x240x8, then 640x480x8.
extern DisplayMode DisplayModes[2];

// DDInit's failure codes, 1..7, and their texts.
constexpr int DDINIT_CREATEEX = 1;
constexpr int DDINIT_SETCOOPLEVEL = 2;
constexpr int DDINIT_SETDISPLAYMODE = 3;
constexpr int DDINIT_CREATESURFACE = 4;
constexpr int DDINIT_GETATTACHEDSURFACE = 5;
constexpr int DDINIT_CREATEPALETTE = 6;
constexpr int DDINIT_SETPALETTE = 7;

bool DDInit(DisplayMode modes[2]);
void DDRelease();

// ---- Surfaces, bitmaps and palette loading ----

constexpr int BITMAP_SLOTS = 9;
constexpr int SLOT_LETTERS = 0;      // "bmp\文字.bmp"
constexpr int SLOT_MAPCHIP = 1;      // "bmp\マップチップ.bmp"
constexpr int SLOT_CHARA = 2;        // "bmp\キャラ.bmp"
constexpr int SLOT_ENEMY = 3;        // "bmp\敵キャラ.bmp"
constexpr int SLOT_ACCESSORY = 4;    // "bmp\アクセサリ.bmp"
constexpr int SLOT_TITLE = 5;        // "bmp\タイトル.bmp"
constexpr int SLOT_FIXED_TEXT = 6;   // "bmp\固定文字.bmp"
constexpr int SLOT_CIRCLE_MASK = 7;  // "bmp\円形マスク.bmp"
constexpr int SLOT_WORK = 8;         // no file: the 160x160 work surface

struct BitmapTableRow {
    const char* fileName;  // nullptr for the work surface
    int32_t colorKey;
    int32_t sysMemory;
};

extern const BitmapTableRow BitmapTable[BITMAP_SLOTS];
extern GfxSurface BitmapSurfaces[BITMAP_SLOTS];

// DDCreateSurfaceFromFile's answers.
constexpr int DDSURF_OK = 0;
constexpr int DDSURF_CREATE_FAILED = 4;
constexpr int DDSURF_LOAD_FAILED = 8;

bool DDCreateSurface(GfxSurface* record, int32_t width, int32_t height, int32_t colorKey, int32_t sysMemory);
int DDCreateSurfaceFromFile(GfxSurface* record, const char* fileName, int32_t colorKey, int32_t sysMemory);
bool DDCheckSurfaceResult(int code);
bool DDLoadBitmap(GfxSurface* record, const char* fileName);
bool DDReloadBitmap(GfxSurface* record);
bool DDLockSurface(GfxSurface* record, DispLockInfo* out);
bool DDLoadPaletteFromFile(PalEntry out[256], const char* fileName);
bool DDRestoreSurfaces();
// Releases the record's surface if there is one and marks the record empty (the scenes' leave steps).
void DDReleaseSurface(GfxSurface* record);
// Loads slot i from row i of BitmapTable: DDCheckSurfaceResult(DDCreateSurfaceFromFile(...)).
bool DDLoadSlot(int slot);

// ---- Blits and presentation ----

void DDFillRect(GfxSurface* surface, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t index);
void DDBltClip(GfxSurface* dest, int32_t dx, int32_t dy, int32_t w, int32_t h, GfxSurface* src, int32_t sx, int32_t sy,
               int32_t key);
// Our own helper for the counters (the stage number, the record): the last two decimal digits of
// `value`, copied keyed into BackBuffer from a row of digit cells. The units go to (x, y); the tens,
// unless their digit is 0, 16 pixels to the left (the record's 32-pixel cells overlap there and rely on
// the colour key). Digit d's cell is `size` pixels square at (digitsX + d * size, digitsY) of `sheet`.
void DDBltDigits(GfxSurface* sheet, int32_t value, int32_t x, int32_t y, int32_t size, int32_t digitsX,
                 int32_t digitsY);
void DDStretchBlt(GfxSurface* dest, int32_t dx, int32_t dy, int32_t dw, int32_t dh, GfxSurface* src, int32_t sx,
                  int32_t sy, int32_t sw, int32_t sh, int32_t key);
void DDWaveBlt(GfxSurface* dest, int32_t dx, int32_t dy, int32_t w, int32_t rows, int32_t frequency, int32_t amplitude,
               GfxSurface* src, int32_t sx, int32_t sy, int32_t key);
// The value one caller passes as the key of DDStretchBlt; it acts as 1.
constexpr int32_t DDBLT_KEYSRC = 0x00008000;

extern int32_t WavePhase;

// Non-zero: the 320-wide display presents by copying instead of flipping. Decided at start-up.
extern int32_t NoFlip;

// Decides NoFlip from the display width and the monitor's refresh rate (start-up).
void DDChoosePresentation();
// Shows the logical screen of BackBuffer: the doubling copy at 640x480, else a flip or a copy by NoFlip.
void DDPresent();

// ---- Palette fading ----

extern PalEntry BasePalette[256];
extern PalEntry WorkPalette[256];
extern double FadeOutAngle;  // 90.0 at start
extern double FadeInAngle;   // 0.0 at start
// While true, every frame sends the faded entries of WorkPalette to the display before presenting. Set
// and cleared by the scenes and the stage set-up; the frame step only reads it.
extern bool PaletteUpdate;

void FadePalette(PalEntry* dst, int32_t first, int32_t last, int32_t level, int32_t red, int32_t green, int32_t blue,
                 const PalEntry* src);
bool FadeOutStep(PalEntry* dst, int32_t first, int32_t last, int32_t red, int32_t green, int32_t blue, double step,
                 const PalEntry* src);
bool FadeInStep(PalEntry* dst, int32_t first, int32_t last, int32_t red, int32_t green, int32_t blue, double step,
                const PalEntry* src);

// ---- Translucency ----

constexpr int HALF_BLEND_TABLE_SIZE = 65536;
extern uint8_t HalfBlendTable[HALF_BLEND_TABLE_SIZE];

bool LoadHalfBlendTable(uint8_t* table, const char* fileName);
bool HalfBlendBlt(GfxSurface* dest, int32_t dx, int32_t dy, int32_t w, int32_t h, GfxSurface* src, int32_t sx,
                  int32_t sy, const uint8_t* table);
bool HalfBlendSmooth(GfxSurface* surface, int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* table);

// Puts every global of this folder back to its start value, as at program start. It releases nothing:
// whatever a global held must have been released before. Called by tests, benchmarks and tools that
// run the game more than once in one process.
void ResetGraphicsGlobals();
