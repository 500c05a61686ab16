// The virtual pad: the first joystick and the keyboard merged once a frame into an eight-way direction
// and buttons A and B, with a one-press filter for the title.
#pragma once
#include <cstdint>

struct PadRecord {
    uint16_t Button;     // bit 0 A, bit 1 B
    int32_t Key;         // 1..9 laid out like a telephone keypad; 5 no direction
    int32_t ButtonHeld;  // PadTrigger's latch
    uint16_t JoyMaskA;   // joystick button bits that count as A
    uint16_t JoyMaskB;   // joystick button bits that count as B
};

extern PadRecord PadState;

// Sources: bit 0 the joystick, bit 1 the keyboard.
constexpr int PAD_SOURCE_JOYSTICK = 1;
constexpr int PAD_SOURCE_KEYBOARD = 2;

void GetPadState(PadRecord* pad, int joystick, int sources);
void PadTrigger(PadRecord* pad);
void SetPadButtons(PadRecord* pad);

// Puts every global of this folder back to its start value, as at program start. It releases nothing:
// whatever a global held must have been released before. Called by tests, benchmarks and tools that
// run the game more than once in one process.
void ResetInputGlobals();
