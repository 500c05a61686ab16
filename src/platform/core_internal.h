// Private links between the files of the platform core and the memory device. The game never includes
// this header.
#pragma once
#include <cstdint>

struct SndBuffer;

// window.cpp: empties the message queue (the memory device's reset).
void WinClearQueue();

// display.cpp: the visible surface was written (a flip, a copy, a fill or a lock on it).
void DispMarkVisibleWritten();
// display.cpp: the display palette changed.
void DispMarkPaletteChanged();
// display.cpp: shows the visible surface through the device when it or the palette changed since the
// last call. Called by WinPeekMessage.
void DispPresentIfChanged();
// display.cpp: forgets pending present and palette changes (the memory device's reset).
void DispClearChanges();
// display.cpp: the size of the mode of the display being shown; false before a mode is set.
bool DispVisibleSize(int32_t* width, int32_t* height);

// sound.cpp: the memory device's record of what the game asked of the sound buffers. The hook is
// called after each of these calls with the buffer and the value (loop flag, position, volume, pan).
enum SndCallOp : int32_t { SND_CALL_PLAY, SND_CALL_STOP, SND_CALL_SET_POSITION, SND_CALL_SET_VOLUME, SND_CALL_SET_PAN };
using SndCallHook = void (*)(SndCallOp op, SndBuffer* buffer, int32_t value);
void SndSetCallHook(SndCallHook hook);
// sound.cpp: stops every playing buffer (the memory device's reset).
void SndStopAll();
